// SPDX-License-Identifier: Apache-2.0
// The option tables' captions against each model's own resources: every option label and choice
// caption of a page that the model shows is a text of that page, the caption of a control in the
// model's template or, for a list's entries, a string that the page fills its lists from. A changed
// template, string or caption fails here, naming the model, the field and the text.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "abi/oem_exports.h"
#include "options/option_rules.h"
#include "platform/dialog.h"
#include "platform/property_sheet_page.h"
#include "platform/string_resources.h"
#include "tests/support/plugin_under_test.h"

namespace {

using options::Field;
using options::Page;

// Captions that name their control otherwise than its text, on the models given, each with the
// reason. A caption that is on the page needs no row: a row whose caption is on the page fails too.
struct AllowedDifference {
  Field field;
  const char* caption;
  options::ModelSet models;
  const char* reason;
};
constexpr AllowedDifference kAllowedDifferences[] = {
    {Field::PageOrder, "Page Order", options::AllModelsBut({5, 7}),
     "the box reads \"Reverse Page Order\": checked is the reverse order"},
    {Field::Progressives, "Print Progressives", options::AllModelsBut({5, 7, 10}),
     "template 108 spells its box \"Print Progresives\"; the caption is template 126's"},
    {Field::Bypass, "Bypass Tray", options::Models({10}), "template 124 groups the media as \"Tray 5 Options\""},
    {Field::StaplePosition, "Staple Position", options::Models({10}), "the list's label reads \"Staple\""},
    {Field::RasterHandling, "Raster Handling", options::Models({10}),
     "no control of its own: the list under \"Process and Print\" sets it"},
    {Field::ImageFileHandling, "Image File Handling", options::Models({10}),
     "the list under \"Process and Print\" has no label"},
};

// The page's procedure in a page record, and the page it runs.
const std::map<std::string, Page>& PagesByProcedure() {
  static const std::map<std::string, Page> pages = {
      {"SPOOLDLGPROC", Page::kFile}, {"COLORDLGPROC", Page::kColor},   {"EXTRADLGPROC", Page::kExtras},
      {"TRAYDLGPROC", Page::kTray},  {"USERINFODLGPROC", Page::kInfo},
  };
  return pages;
}

// A control's caption as the option tables write it: without its mnemonic mark and its colon.
std::string Plain(std::string_view caption) {
  std::string plain;
  for (const char c : caption) {
    if (c != '&') plain += c;
  }
  while (!plain.empty() && (plain.back() == ':' || plain.back() == ' ')) plain.pop_back();
  return plain;
}

// The texts that each page of the model shows: its template's control captions.
std::map<Page, std::set<std::string>> PageTexts(const test_support::PluginUnderTest& plugin) {
  const WORD session = plugin.BeginSession();
  std::vector<PROPSHEETPAGE> records(8, PROPSHEETPAGE{});
  WORD count = 0;
  DWORD value = 0;
  plugin.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(session, records.data(), &count, &value);
  std::map<Page, std::set<std::string>> texts;
  for (WORD i = 0; i < count; ++i) {
    const std::optional<platform::DialogTemplate> found =
        platform::LoadDialogTemplate(plugin.module(), records[i].pszTemplate);
    if (!found) continue;
    for (const auto& [procedure, page] : PagesByProcedure()) {
      if (reinterpret_cast<FARPROC>(records[i].pfnDlgProc) != GetProcAddress(plugin.module(), procedure.c_str())) {
        continue;
      }
      for (const platform::ControlTemplate& control : found->controls) texts[page].insert(Plain(control.caption));
    }
  }
  plugin.EndSession(session);
  return texts;
}

// Every string of the module's string table, which the pages fill their lists from.
std::set<std::string> Strings(const test_support::PluginUnderTest& plugin) {
  std::set<std::string> strings;
  for (UINT id = 0; id < 2000; ++id) {
    char text[256] = {};
    if (LoadString(plugin.module(), id, text, sizeof text) > 0) strings.insert(text);
  }
  return strings;
}

const AllowedDifference* AllowedFor(Field field, std::string_view caption, int model) {
  for (const AllowedDifference& allowed : kAllowedDifferences) {
    if (allowed.field == field && caption == allowed.caption && options::Includes(allowed.models, model)) {
      return &allowed;
    }
  }
  return nullptr;
}

// Whether a list entry reads so: one of the strings, or one followed by a number, as the Color page
// numbers its custom press profiles ("Custom " and 1 to 10).
bool IsListEntry(const std::set<std::string>& strings, std::string_view caption) {
  if (strings.contains(std::string(caption))) return true;
  const std::size_t digits = caption.find_last_not_of("0123456789") + 1;
  return digits < caption.size() && strings.contains(std::string(caption.substr(0, digits)));
}

class OptionCaptionsTest : public ::testing::TestWithParam<int> {};

TEST_P(OptionCaptionsTest, EveryCaptionOfAShownPageIsOneOfThePagesTexts) {
  const int model = GetParam();
  const test_support::PluginUnderTest plugin(model);
  const std::map<Page, std::set<std::string>> pages = PageTexts(plugin);
  const std::set<std::string> strings = Strings(plugin);
  for (const options::OptionRule& rule : options::OptionRules()) {
    if (!options::Includes(rule.models, model) || !options::PageShownOn(rule.page, model)) continue;
    const std::string where =
        std::string(options::Info(rule.field).name) + " on the " + options::PageName(rule.page) + " page";
    ASSERT_TRUE(pages.contains(rule.page)) << where << ": the model has no such page";
    const std::set<std::string>& texts = pages.at(rule.page);
    if (const AllowedDifference* allowed = AllowedFor(rule.field, rule.label, model)) {
      EXPECT_FALSE(texts.contains(rule.label)) << where << ": \"" << rule.label << "\" is on the page, though "
                                               << allowed->reason << "; drop the row or narrow its models";
    } else {
      EXPECT_TRUE(texts.contains(rule.label)) << where << ": no control reads \"" << rule.label << "\"";
    }
    for (const options::ChoiceSpec& choice : rule.choices) {
      if (choice.caption == nullptr) continue;
      EXPECT_TRUE(texts.contains(choice.caption) || IsListEntry(strings, choice.caption))
          << where << ": neither a control nor a list entry reads \"" << choice.caption << "\"";
    }
  }
}

// Each row stands for a caption that a page of every one of its models shows.
TEST(OptionCaptions, EachAllowedDifferenceIsAShownCaptionOnItsModels) {
  for (const AllowedDifference& allowed : kAllowedDifferences) {
    for (int model = 1; model <= options::kModelCount; ++model) {
      if (!options::Includes(allowed.models, model)) continue;
      bool shown = false;
      for (const options::OptionRule& rule : options::OptionRules()) {
        shown = shown || (rule.field == allowed.field && options::Includes(rule.models, model) &&
                          options::PageShownOn(rule.page, model) && rule.label == std::string_view(allowed.caption));
      }
      EXPECT_TRUE(shown) << "model " << model << ": no page shows \"" << allowed.caption << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, OptionCaptionsTest, ::testing::Range(1, options::kModelCount + 1),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return "Model" + std::to_string(param_info.param);
                         });

}  // namespace
