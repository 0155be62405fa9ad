// SPDX-License-Identifier: Apache-2.0
// The eleven model libraries, each run through its own exports on the recording host: the page
// records it fills, the first-time defaults it stores and the job ticket of those defaults.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "abi/oem_exports.h"
#include "options/job_options.h"
#include "platform/dialog.h"
#include "platform/property_sheet_page.h"
#include "platform/resource_name.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_data.h"

namespace {

// A page record as the model fills it: its template (0 for a record whose template is left as the
// host gave it) and the export its procedure is (nullptr for a null procedure).
struct ExpectedPage {
  UINT template_id;
  const char* procedure;
  const char* title;  // the template's caption; nullptr when the plug-in holds no such template
};

constexpr ExpectedPage kFile{123, "SPOOLDLGPROC", "Spool Options"};
constexpr ExpectedPage kColor{104, "COLORDLGPROC", "Color"};
constexpr ExpectedPage kExtras{108, "EXTRADLGPROC", "Extras"};
constexpr ExpectedPage kInfo{114, "USERINFODLGPROC", "Info"};
constexpr ExpectedPage kRgbColor{113, nullptr, nullptr};
constexpr ExpectedPage kRgbInfo{105, "USERINFODLGPROC", nullptr};
constexpr ExpectedPage Tray(UINT id) { return {id, "TRAYDLGPROC", "Tray Options"}; }

struct ModelRow {
  int model;
  std::vector<ExpectedPage> pages;
  bool face_up_by_default;
};

const std::vector<ModelRow>& Models() {
  static const std::vector<ModelRow> rows = {
      {1, {kFile, kColor, kExtras, Tray(110), kInfo}, true},
      {2, {kFile, kColor, kExtras, Tray(103), kInfo}, false},
      {3, {kFile, kColor, kExtras, Tray(111), kInfo}, true},
      {4, {kFile, kColor, kExtras, Tray(111), kInfo}, true},
      {5, {kFile, kRgbColor, {116, "TRAYDLGPROC", nullptr}, kRgbInfo}, true},
      {6, {kFile, kColor, kExtras, Tray(110), kInfo}, true},
      {7, {kFile, kRgbColor, {0, "TRAYDLGPROC", nullptr}, kRgbInfo}, true},
      {8, {kFile, kColor, kExtras, Tray(110), kInfo}, true},
      {9, {kFile, kColor, kExtras, Tray(118), kInfo}, false},
      {10,
       {{117, "SPOOLDLGPROC", "File"}, kColor, {126, "EXTRADLGPROC", "Extras"}, {124, "TRAYDLGPROC", "Tray"}, kInfo},
       false},
      {11, {kFile, kColor, kExtras, Tray(118), kInfo}, false},
  };
  return rows;
}

// The first-time defaults as 70 slots: the values every model shares, then the model's own.
std::vector<uint32_t> DefaultSlots(const ModelRow& row) {
  std::vector<uint32_t> slots(options::kSlotCount, 0);
  const auto set = [&slots](std::size_t slot, uint16_t low, uint16_t high) {
    slots[slot] = uint32_t{high} << 16 | low;
  };
  set(0, 0, 12345);
  set(9, 0, 1);
  set(10, 0, 1);
  set(11, 0, 1);
  set(12, 3, 2);
  set(14, 1, 0);
  set(15, 0, 1);
  set(16, 3, 0);
  set(17, 2, 2);
  set(21, 0, 1);
  set(22, 0, '0');
  set(24, 0, 1);
  set(25, 1, 0);
  if (row.face_up_by_default) set(5, 0, 1);  // OutputFaceUp
  if (row.model == 10) set(27, 1, 0);        // ImageEnhancement
  return slots;
}

class ModelLibraryTest : public ::testing::TestWithParam<ModelRow> {};

TEST_P(ModelLibraryTest, PagesDefaultsAndTicketOfTheModel) {
  const ModelRow& row = GetParam();
  test_support::PluginUnderTest plugin(row.model);
  const WORD session = plugin.BeginSession();
  ASSERT_NE(session, 0);

  // The host's records come with a template of its own, which a model that chooses none keeps.
  const char* const host_template = MAKEINTRESOURCE(999);
  std::vector<PROPSHEETPAGE> records(8, PROPSHEETPAGE{});
  for (PROPSHEETPAGE& record : records) record.pszTemplate = host_template;
  WORD count = 0;
  DWORD value = 0;
  ASSERT_EQ(
      plugin.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(session, records.data(), &count, &value), 1);
  ASSERT_EQ(count, row.pages.size());
  for (std::size_t i = 0; i < row.pages.size(); ++i) {
    const ExpectedPage& expected = row.pages[i];
    const PROPSHEETPAGE& record = records[i];
    const std::string where = "record " + std::to_string(i + 1);
    EXPECT_EQ(record.dwSize, kPropSheetPageSize) << where;
    EXPECT_EQ(record.lParam, session) << where;
    if (expected.template_id == 0) {
      EXPECT_EQ(record.pszTemplate, host_template) << where;
    } else {
      EXPECT_EQ(record.pszTemplate, MAKEINTRESOURCE(expected.template_id)) << where;
    }
    const FARPROC procedure =
        expected.procedure == nullptr ? nullptr : GetProcAddress(plugin.module(), expected.procedure);
    EXPECT_EQ(reinterpret_cast<FARPROC>(record.pfnDlgProc), procedure) << where;
    const std::optional<platform::DialogTemplate> found =
        platform::LoadDialogTemplate(plugin.module(), record.pszTemplate);
    if (expected.title == nullptr) {
      EXPECT_FALSE(found) << where << ": the plug-in holds no such template";
    } else {
      ASSERT_TRUE(found) << where;
      EXPECT_EQ(found->caption, expected.title) << where;
    }
  }

  std::vector<uint32_t> stored;
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    stored.push_back(recording_host::Keys()[static_cast<uint16_t>(options::kFirstSlotKey + i)]);
  }
  EXPECT_EQ(stored, DefaultSlots(row));

  char* block = nullptr;
  WORD length = 0;
  plugin.Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE")(session, 20, &block, &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(block, length),
            test_support::ReadTestData("model" + std::to_string(row.model) + "_defaults.ticket"));
  plugin.EndSession(session);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelLibraryTest, ::testing::ValuesIn(Models()),
                         [](const ::testing::TestParamInfo<ModelRow>& param_info) {
                           return "Model" + std::to_string(param_info.param.model);
                         });

}  // namespace
