// SPDX-License-Identifier: Apache-2.0
#include "platform/property_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_items.h"
#include "platform/module.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/platform/dialog_recorder.h"

namespace {

using platform::PropertySheet;

// Builds property sheets from two small dialog templates and checks what their page procedures
// receive when a sheet opens, applies, closes by Ok or Cancel, or is simply destroyed.
// PageProcedure appends what it sees to the list behind Events(), and the tests empty that list
// just before the action they examine. The fixture offers five page records: three become pages,
// and two of those have a procedure that records events.
constexpr char kFirstPage[] = "caption \"First\"\nsize 100 80\ncheckbox 10 \"Option\" 0 0 40 10 auto\n";
constexpr char kSecondPage[] = "caption \"Second\"\nsize 120 60\n";

// The sizes leave out the terminator of the string literals. The records refer to these entries by
// the number 10 and the name "SECOND", without the ".dlg" ending.
const platform::EmbeddedFile kResources[] = {
    {"10.dlg", reinterpret_cast<const unsigned char*>(kFirstPage), sizeof kFirstPage - 1},
    {"SECOND.dlg", reinterpret_cast<const unsigned char*>(kSecondPage), sizeof kSecondPage - 1},
};

// What a page procedure saw, in the order it saw it.
struct PageEvent {
  HWND page;
  UINT message;
  LPARAM record_value;  // WM_INITDIALOG: the lParam field of the record it was handed
  // Points at the record the sheet handed over, so it is followed only while that sheet still
  // exists.
  const PROPSHEETPAGE* record;
  UINT code;  // WM_NOTIFY: the notification code
  HWND from;  // WM_NOTIFY: the sending window
  // Compares all fields, so an expected event must also spell out the zero and null values of the
  // fields its message does not use.
  bool operator==(const PageEvent&) const = default;
};

// The list is created on first use and shared by all tests in the program, which is why SetUp has
// to empty it.
std::vector<PageEvent>& Events() {
  static std::vector<PageEvent> events;
  return events;
}

// Besides recording, it answers WM_COMMAND by sending PSM_CHANGED to the parent, which is how a
// click on a page's control marks the sheet as changed. The event is stored after that call
// returns.
BOOL PageProcedure(HWND page, UINT message, WPARAM, LPARAM lparam) {
  PageEvent event{page, message, 0, nullptr, 0, 0};
  if (message == WM_INITDIALOG) {
    event.record = reinterpret_cast<const PROPSHEETPAGE*>(lparam);
    event.record_value = event.record->lParam;
  } else if (message == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    event.code = header->code;
    event.from = header->hwndFrom;
  } else if (message == WM_COMMAND) {
    SendMessage(GetParent(page), PSM_CHANGED, 0, 0);
  }
  Events().push_back(event);
  return TRUE;
}

// Replaces WM_NOTIFY by its notification code, so that a test can list PSN_APPLY or PSN_RESET next
// to WM_DESTROY in one sequence for a page.
std::vector<UINT> MessagesOf(HWND page) {
  std::vector<UINT> messages;
  for (const PageEvent& event : Events()) {
    if (event.page == page) messages.push_back(event.message == WM_NOTIFY ? event.code : event.message);
  }
  return messages;
}

// Fields not set here stay zero. The size must be kPropSheetPageSize for the record to become a
// page, and the name may be a number wrapped by MAKEINTRESOURCE.
PROPSHEETPAGE Record(HINSTANCE module, const char* name, DLGPROC procedure, LPARAM value) {
  PROPSHEETPAGE record{};
  record.dwSize = kPropSheetPageSize;
  record.hInstance = module;
  record.pszTemplate = name;
  record.pfnDlgProc = procedure;
  record.lParam = value;
  return record;
}

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    // The module has to exist before the records are built, because each of them stores its
    // handle.
    module_ = platform::testing::CreateTableModule({});
    platform::AttachModuleResources(module_, kResources, 2);
    records_ = {Record(module_, MAKEINTRESOURCE(10), PageProcedure, 11),
                Record(module_, MAKEINTRESOURCE(99), PageProcedure, 99),  // no such template
                Record(module_, "SECOND", PageProcedure, 22),
                Record(module_, MAKEINTRESOURCE(10), nullptr, 33)};  // runs nothing
    // Valid apart from its size of 40, so its absence from the pages shows that the size is
    // checked.
    PROPSHEETPAGE untagged = Record(module_, MAKEINTRESOURCE(10), PageProcedure, 44);
    untagged.dwSize = 40;
    records_.push_back(untagged);
  }
  // Sheets are locals of the test bodies, so they are destroyed before the module that holds their
  // templates is released.
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = 0;
  std::vector<PROPSHEETPAGE> records_;
};

TEST_F(PropertySheetTest, MakesEveryUsablePageAtOnceWithItsOwnRecord) {
  PropertySheet sheet(records_.data(), static_cast<unsigned>(records_.size()), 0, "Printer");
  records_.clear();  // the sheet keeps its own copies
  const std::vector<HWND> pages = sheet.pages();
  // Records 0, 2 and 3 become pages[0], pages[1] and pages[2]; the unknown template and the wrong
  // size are skipped without stopping the rest.
  ASSERT_EQ(pages.size(), 3u);
  for (HWND page : pages) EXPECT_EQ(GetParent(page), sheet.window());

  // Three pages but two events, since the last page has no procedure to record its WM_INITDIALOG.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].page, pages[0]);
  EXPECT_EQ(Events()[0].message, WM_INITDIALOG);
  EXPECT_EQ(Events()[0].record_value, 11);
  EXPECT_EQ(Events()[1].page, pages[1]);
  EXPECT_EQ(Events()[1].record_value, 22);
  EXPECT_EQ(Events()[1].record->hInstance, module_);
  EXPECT_NE(Events()[0].record, Events()[1].record);

  char title[32];
  GetWindowText(pages[1], title, sizeof title);
  EXPECT_STREQ(title, "Second");  // the title is the template's caption
  GetWindowText(sheet.window(), title, sizeof title);
  EXPECT_STREQ(title, "Printer");
  EXPECT_EQ(platform::DescribeWindow(sheet.window())->kind, platform::WindowKind::kSheet);
  EXPECT_NE(GetDlgItem(pages[2], 10), 0);  // the page without a procedure still shows its controls
  EXPECT_TRUE(sheet.is_open());
  EXPECT_FALSE(sheet.changed());
}

TEST_F(PropertySheetTest, ChangesAreMarkedAndApplyGoesToEveryPageInOrder) {
  PropertySheet sheet(records_.data(), static_cast<unsigned>(records_.size()));
  const std::vector<HWND> pages = sheet.pages();
  dialog_test::RecordingObserver observer;
  ASSERT_TRUE(platform::input::Click(GetDlgItem(pages[0], 10)));
  EXPECT_TRUE(sheet.changed());
  // Drops the events of opening and of the click, leaving just what Apply sends.
  Events().clear();

  sheet.Apply();
  EXPECT_FALSE(sheet.changed());
  EXPECT_TRUE(sheet.is_open());
  const std::vector<PageEvent> expected = {{pages[0], WM_NOTIFY, 0, nullptr, PSN_APPLY, sheet.window()},
                                           {pages[1], WM_NOTIFY, 0, nullptr, PSN_APPLY, sheet.window()}};
  EXPECT_EQ(Events(), expected);
  // The first change comes from the click setting the changed mark, the second from Apply clearing
  // it.
  const std::vector<dialog_test::RecordingObserver::Change> sheet_changes = {
      {sheet.window(), platform::WindowChange::kSheetChanged}, {sheet.window(), platform::WindowChange::kSheetChanged}};
  std::vector<dialog_test::RecordingObserver::Change> seen;
  for (const auto& change : observer.changes) {
    if (change.window == sheet.window()) seen.push_back(change);
  }
  EXPECT_EQ(seen, sheet_changes);
}

TEST_F(PropertySheetTest, OkAppliesThenCloses) {
  PropertySheet sheet(records_.data(), static_cast<unsigned>(records_.size()));
  const std::vector<HWND> pages = sheet.pages();
  // Saved beforehand, so that the handle can be tested after Ok has destroyed the window.
  const HWND window = sheet.window();
  Events().clear();
  sheet.Ok();
  EXPECT_EQ(MessagesOf(pages[0]), (std::vector<UINT>{PSN_APPLY, WM_DESTROY}));
  EXPECT_EQ(MessagesOf(pages[1]), (std::vector<UINT>{PSN_APPLY, WM_DESTROY}));
  EXPECT_FALSE(sheet.is_open());
  EXPECT_FALSE(IsWindow(window));
  for (HWND page : pages) EXPECT_FALSE(IsWindow(page));
  Events().clear();
  // On a closed sheet both calls must do nothing; any notification to a page would show up in the
  // emptied list.
  sheet.Apply();
  sheet.Cancel();
  EXPECT_TRUE(Events().empty());
}

TEST_F(PropertySheetTest, CancelResetsEveryPageThenCloses) {
  PropertySheet sheet(records_.data(), static_cast<unsigned>(records_.size()));
  const std::vector<HWND> pages = sheet.pages();
  SendMessage(sheet.window(), PSM_CHANGED, 0, 0);
  EXPECT_TRUE(sheet.changed());
  Events().clear();
  sheet.Cancel();
  EXPECT_EQ(MessagesOf(pages[0]), (std::vector<UINT>{PSN_RESET, WM_DESTROY}));
  EXPECT_EQ(MessagesOf(pages[1]), (std::vector<UINT>{PSN_RESET, WM_DESTROY}));
  EXPECT_FALSE(sheet.is_open());
}

TEST_F(PropertySheetTest, ClosingWithoutOkOrCancelNotifiesNoPage) {
  std::vector<HWND> pages;
  {
    PropertySheet sheet(records_.data(), static_cast<unsigned>(records_.size()));
    pages = sheet.pages();
    DestroyWindow(pages[1]);  // a page that went away drops out
    EXPECT_EQ(sheet.pages().size(), 2u);
    // Also removes the WM_DESTROY of the page destroyed above, so what follows comes from the
    // sheet's destructor at the end of this scope.
    Events().clear();
  }
  EXPECT_EQ(MessagesOf(pages[0]), (std::vector<UINT>{WM_DESTROY}));
  EXPECT_FALSE(IsWindow(pages[0]));
}

}  // namespace
