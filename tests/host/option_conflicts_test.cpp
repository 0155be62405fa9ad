// The host's option keywords and its conflict check, and the plug-in's conflict dialog run on
// them: the host fills the option array in the order the dialog lists it, names what the plug-in
// does not, and resolves the conflict when the user chooses OK.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "conflicts/conflict_dialog.h"
#include "conflicts/option_array.h"
#include "host/option_check.h"
#include "host/printer.h"
#include "host/printer_keywords.h"
#include "host/settings_store.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/modal_dialog.h"
#include "platform/module.h"
#include "platform/user_input.h"
#include "plugin/host_callbacks.h"
#include "plugin/oem_session.h"
#include "tests/host/store_test_support.h"
#include "tests/support/run_program.h"

namespace {

using option_array::MakeEntry;
using tarken::host::CheckOptions;
using tarken::host::CopierKeywords;
using tarken::host::OptionCheck;

OptionCheck Check(const std::map<uint16_t, uint32_t>& chosen) {
  return CheckOptions(CopierKeywords(), [&](uint16_t key) {
    const auto found = chosen.find(key);
    return found == chosen.end() ? 0u : found->second;
  });
}

TEST(OptionCheckTest, TheCountsAreThoseOfTheKeywordRanges) {
  EXPECT_EQ(CopierKeywords().count_a, 1);  // 3600
  EXPECT_EQ(CopierKeywords().count_b, 1);  // 3800
  for (const tarken::host::PrinterKeyword& keyword : CopierKeywords().keywords) {
    const bool fixed = keyword.id >= 3400 && keyword.id <= 3407;
    const bool in_a = keyword.id >= 3600 && keyword.id < 3600 + CopierKeywords().count_a;
    const bool in_b = keyword.id >= 3800 && keyword.id < 3800 + CopierKeywords().count_b;
    EXPECT_TRUE(fixed || in_a || in_b) << keyword.id << " has no entry in the option array";
    EXPECT_FALSE(keyword.options.empty()) << keyword.id;
  }
}

TEST(OptionCheckTest, TheFirstConflictIsResolvedOnItsSecondKeyword) {
  struct Case {
    const char* what;
    std::map<uint16_t, uint32_t> chosen;
    std::optional<tarken::host::OptionConstraint> conflict;
    uint16_t changed_keyword, changed_option;
  };
  const Case cases[] = {
      {"first options", {}, std::nullopt, 0, 0},
      {"transparency in duplex", {{3403, 1}, {3405, 1}, {3406, 1}}, {{3403, 1, 3405, 1}}, 3405, 0},
      {"transparency face down", {{3403, 1}, {3406, 0}}, {{3403, 1, 3406, 0}}, 3406, 1},
      {"transparency from tray 2", {{3403, 1}, {3401, 2}, {3406, 1}}, {{3403, 1, 3401, 2}}, 3401, 0},
      {"three holes in A3", {{3400, 4}, {3600, 2}}, {{3400, 4, 3600, 2}}, 3600, 0},
      {"an option beyond the keyword's counts as its first", {{3403, 9}, {3405, 1}}, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const OptionCheck check = Check(c.chosen);
    ASSERT_EQ(check.conflict.has_value(), c.conflict.has_value()) << c.what;
    ASSERT_EQ(check.entries.size(), 10u) << c.what;
    if (!c.conflict) {
      for (uint32_t entry : check.entries) {
        EXPECT_EQ(option_array::FirstOption(entry), option_array::SecondOption(entry)) << c.what;
      }
      continue;
    }
    EXPECT_EQ(check.conflict->keyword1, c.conflict->keyword1) << c.what;
    EXPECT_EQ(check.conflict->option2, c.conflict->option2) << c.what;
    EXPECT_EQ(check.changed_keyword, c.changed_keyword) << c.what;
    EXPECT_EQ(check.changed_option, c.changed_option) << c.what;
    for (uint32_t i = 0; i < check.entries.size(); ++i) {
      const uint16_t keyword = *option_array::EntryKeyword(i, 1, 1);
      const auto chosen = c.chosen.find(keyword);
      const uint16_t now = chosen == c.chosen.end() ? 0 : static_cast<uint16_t>(chosen->second);
      const uint16_t after = keyword == c.changed_keyword ? c.changed_option : now;
      EXPECT_EQ(check.entries[i], MakeEntry(now, after)) << c.what << ", entry " << i;
    }
  }
}

// Reads what the conflict dialog shows, then answers OK.
class OkDriver final : public platform::ModalDialogDriver {
 public:
  void Run(HWND dialog) override {
    for (int id : {conflict_controls::kKeyword1, conflict_controls::kOption1, conflict_controls::kKeyword2,
                   conflict_controls::kOption2, conflict_controls::kList}) {
      char text[2048];
      GetDlgItemText(dialog, id, text, sizeof text);
      shown.emplace_back(text);
    }
    platform::input::Click(GetDlgItem(dialog, conflict_controls::kOk));
  }
  std::vector<std::string> shown;
};

class HostConflictTest : public ::testing::Test {
 protected:
  test_support::TemporaryFolder folder_;
  std::unique_ptr<tarken::host::SettingsStore> store_ =
      tarken::host::SettingsStore::Open(folder_.path() + "/settings.db");
};

TEST_F(HostConflictTest, TheConflictDialogShowsAndResolvesTheHostsConflict) {
  tarken::host::Printer printer(*store_, tarken::host::testing::AddPrinter(*store_, "Office"));
  tarken::host::PluginSession& plugin = printer.session();
  printer.settings().Set(3403, 1);  // Transparency
  printer.settings().Set(3405, 2);  // Short Edge
  printer.settings().Set(3406, 1);  // Face Up Tray
  const auto validate = reinterpret_cast<host_callbacks::ValidateOptionArray>(
      GetProcAddress(plugin.host_module(), "DRVValidateOptionArray"));
  ASSERT_NE(validate, nullptr);

  auto* session = static_cast<OemSession*>(GlobalLock(plugin.handle()));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->KeywordCountA, 1);
  EXPECT_EQ(session->KeywordCountB, 1);
  auto* entries = static_cast<DWORD*>(GlobalLock(session->OptionArray));
  ASSERT_NE(entries, nullptr);

  // As the plug-in's conflict check asks: the array, its count and the four conflict words.
  WORD count = 9;
  EXPECT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 0)
      << "a count that is not the array's";
  count = 10;
  ASSERT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 1);
  EXPECT_EQ(session->ConflictKeyword1, 3403);
  EXPECT_EQ(session->ConflictOption1, 1);
  EXPECT_EQ(session->ConflictKeyword2, 3405);
  EXPECT_EQ(session->ConflictOption2, 2);

  OkDriver driver;
  platform::SetModalDialogDriver(&driver);
  session->ShowCancel = 1;
  const int answer = DialogBoxParam(plugin.plugin(), kConflictTemplate, 0, plugin.Export<DLGPROC>("OEMUICDLG"),
                                    reinterpret_cast<LPARAM>(session));
  platform::SetModalDialogDriver(nullptr);
  EXPECT_EQ(answer, conflict_controls::kOk);
  EXPECT_EQ(driver.shown, (std::vector<std::string>{"Media Type", "Transparency", "Duplex", "Short Edge",
                                                     "Duplex\tShort Edge\tNone"}));

  // OK: the check tells the host, without the array, to resolve the conflict.
  validate(plugin.host_context(), nullptr, nullptr, nullptr);
  EXPECT_EQ(printer.settings().Get(3405), 0u);
  EXPECT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 0);
  GlobalUnlock(session->OptionArray);
  GlobalUnlock(plugin.handle());
}

TEST_F(HostConflictTest, TheKeywordCallbacksNameTheDescriptionsKeywords) {
  tarken::host::Printer printer(*store_, tarken::host::testing::AddPrinter(*store_, "Office"));
  const HMODULE host = printer.session().host_module();
  const WORD context = printer.session().host_context();
  const auto options = reinterpret_cast<host_callbacks::GetKeywordNumOptions>(
      GetProcAddress(host, "DRVGetKeywordNumOptions"));
  const auto name = reinterpret_cast<host_callbacks::GetKeywordTranslation>(
      GetProcAddress(host, "DRVGetKeywordTranslation"));
  const auto option_name = reinterpret_cast<host_callbacks::GetKeywordOptionTranslation>(
      GetProcAddress(host, "DRVGetKeywordOptionTranslation"));
  ASSERT_TRUE(options && name && option_name);

  EXPECT_EQ(options(context, 3405), 3);
  EXPECT_EQ(options(context, 3999), 0);
  char text[8] = "xxxxxxx";
  WORD size = sizeof text;
  EXPECT_EQ(name(context, 3600, text, &size), 1);
  EXPECT_STREQ(text, "Hole Pu") << "cut to the room and terminated";
  size = sizeof text;
  EXPECT_EQ(option_name(context, 3800, 1, text, &size), 1);
  EXPECT_STREQ(text, "On");
  EXPECT_EQ(option_name(context, 3800, 2, text, &size), 0) << "no such option";
  EXPECT_STREQ(text, "On");
  EXPECT_EQ(name(0xFFFF, 3600, text, &size), 0) << "no such context";
}

}  // namespace
