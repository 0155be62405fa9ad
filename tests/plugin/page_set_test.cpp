// SPDX-License-Identifier: Apache-2.0
// The page records that OEMGETPROPERTYPAGES fills, and its first-time defaults.
#include <gtest/gtest.h>

#include <vector>

#include "abi/oem_exports.h"
#include "pages/page_set.h"
#include "platform/property_sheet_page.h"
#include "tests/support/session_fixture.h"

namespace {

using PageSetTest = test_support::SessionFixture;

// Asks the plug-in's exported entry point for its page records and checks both what it fills in
// and which host calls it makes. The first request on a session also writes the defaults and
// leaves a tag in key 4301; a repeated request reads that tag and writes nothing more. A handle
// that resolves to no session must leave the caller's variables and the host alone. The last test
// needs no session and looks straight into the page tables.
TEST_F(PageSetTest, Model10FillsFiveRecordsInPageOrderThenWritesTheDefaults) {
  const auto get_pages = plugin_.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES");
  // One record more than model 10 fills; its marker size of 1234 would change if the export wrote
  // past the fifth.
  std::vector<PROPSHEETPAGE> records(6);
  records[5].dwSize = 1234;
  WORD count = 0;
  DWORD value = 0;
  ASSERT_EQ(get_pages(handle_, records.data(), &count, &value), 1);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(value, 55u);
  const UINT templates[] = {117, 104, 126, 124, 114};
  const char* procedures[] = {"SpoolDlgProc", "ColorDlgProc", "ExtraDlgProc", "TrayDlgProc", "UserInfoDlgProc"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].dwSize, 38u);
    EXPECT_EQ(records[i].hInstance, plugin_.module());
    // Asserted first because a template number can be read out of the pointer just when it holds
    // an integer resource id and not the address of a name.
    ASSERT_TRUE(IS_INTRESOURCE(records[i].pszTemplate));
    EXPECT_EQ(RESOURCE_ID(records[i].pszTemplate), templates[i]);
    EXPECT_EQ(reinterpret_cast<FARPROC>(records[i].pfnDlgProc), GetProcAddress(plugin_.module(), procedures[i]))
        << procedures[i];
    EXPECT_EQ(records[i].lParam, handle_);
  }
  EXPECT_EQ(records[5].dwSize, 1234u) << "a sixth record is not touched";

  // The defaults were written once: a second sheet only describes the pages.
  EXPECT_EQ(recording_host::Calls().size(), 73u);
  EXPECT_EQ(recording_host::Keys()[4301], 12345u);
  // Emptying the log drops the 73 calls of the first request, so the comparison below sees the
  // second one alone.
  recording_host::ClearCalls();
  ASSERT_EQ(get_pages(handle_, records.data(), &count, &value), 1);
  const std::vector<recording_host::Call> only_the_tag_read = {
      {"DRVGetDword", {4301, 0}, test_support::kRecordingHostContext}};
  EXPECT_EQ(recording_host::Calls(), only_the_tag_read);
}

TEST_F(PageSetTest, AnUnresolvableSessionWritesNothing) {
  const auto get_pages = plugin_.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES");
  PROPSHEETPAGE record{};
  WORD count = 9;
  DWORD value = 9;
  // Neither handle belongs to an open session. The outputs start at 9 rather than 0, so a stray
  // write of zero would show too.
  for (WORD stale : {WORD{0}, WORD{0xFFF0}}) {
    EXPECT_EQ(get_pages(stale, &record, &count, &value), 0);
  }
  EXPECT_EQ(count, 9);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(record.dwSize, 0u);
  EXPECT_TRUE(recording_host::Calls().empty());
}

TEST(PageSetTable, ModelsWithoutExtrasAndTheirColorProcedure) {
  // The table has two distinct markers for a slot without a usable template number, and callers
  // must not treat them as template ids.
  EXPECT_EQ(pages::PageSet(5).templates[2], pages::kNoPage);
  EXPECT_EQ(pages::PageSet(7).templates[3], pages::kTemplateNotChosen);
  EXPECT_STREQ(pages::ProcedureName(options::Page::kColor, 7), "ColorRGBDlgProc");
  EXPECT_STREQ(pages::ProcedureName(options::Page::kColor, 10), "ColorDlgProc");
  // Guards the lookup against a shifted or misordered row: each model number from 1 to 11 must
  // lead to the entry that carries it.
  for (int model = 1; model <= 11; ++model) EXPECT_EQ(pages::PageSet(model).model, model);
}

}  // namespace
