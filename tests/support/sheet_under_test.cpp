// SPDX-License-Identifier: Apache-2.0
#include "tests/support/sheet_under_test.h"

#include "abi/oem_exports.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_tree.h"

namespace test_support {

// Presets the recording host with a job options record, lets the real plug-in fill page records
// from it and opens a property sheet on them. Store and Stored map slot i to the key kFirstSlotKey
// + i, so tests can compare what the host holds before and after their gestures. Page and Control
// look up windows of the open sheet, so OpenSheet has to come first. It clears the call log last,
// so that CallsOf sees only what the test itself causes.
void SheetFixture::OpenSheet(const options::JobOptions& stored) {
  recording_host::Keys()[options::kDefaultsTagKey] = options::kJobOptionsTag;
  Store(stored);
  // Room for eight zeroed pages. The call passes no capacity, so this number must cover all the
  // pages that the plug-in fills; `count` trims the rest afterwards.
  records_.assign(8, PROPSHEETPAGE{});
  WORD count = 0;
  DWORD value = 0;
  // A failed ASSERT returns from this function only, before a new sheet is made; the calling test
  // runs on.
  ASSERT_EQ(
      plugin_.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(handle_, records_.data(), &count, &value),
      1);
  records_.resize(count);
  sheet_ = std::make_unique<platform::PropertySheet>(records_.data(), count);
  recording_host::ClearCalls();
}

HWND SheetFixture::Page(const std::string& title) const {
  for (HWND page : sheet_->pages()) {
    if (platform::DescribeWindow(page)->caption == title) return page;
  }
  // ASSERT macros need a void function, so the failure is recorded as non-fatal and the caller
  // gets 0.
  ADD_FAILURE() << "the sheet has no page " << title;
  return 0;
}

HWND SheetFixture::Control(const std::string& page, int id) const {
  const HWND control = GetDlgItem(Page(page), id);
  EXPECT_NE(control, 0) << "page " << page << " has no control " << id;
  return control;
}

options::JobOptions SheetFixture::Stored() const {
  options::JobOptions record;
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    // operator[] inserts a missing key as 0, so a slot that was never stored reads as 0.
    record.SetSlot(i, recording_host::Keys()[static_cast<uint16_t>(options::kFirstSlotKey + i)]);
  }
  return record;
}

void SheetFixture::Store(const options::JobOptions& record) {
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    recording_host::Keys()[static_cast<uint16_t>(options::kFirstSlotKey + i)] = record.Slot(i);
  }
}

std::vector<recording_host::Call> SheetFixture::CallsOf(const std::string& callback) const {
  std::vector<recording_host::Call> calls;
  for (const recording_host::Call& call : recording_host::Calls()) {
    if (call.name == callback) calls.push_back(call);
  }
  return calls;
}

void SheetFixture::CancelAndExpectNothingStored(const options::JobOptions& stored) {
  sheet_->Cancel();
  EXPECT_TRUE(CallsOf("DRVSetDword").empty());
  EXPECT_EQ(Stored().bytes, stored.bytes);
  const std::vector<recording_host::Call> commands = CallsOf("DRVDoCommand");
  // Without this check the loop below would pass when no command was sent at all.
  ASSERT_FALSE(commands.empty());
  for (const recording_host::Call& command : commands) {
    EXPECT_EQ(command, (recording_host::Call{"DRVDoCommand", {1001, 0, 0, 0, 0}, kRecordingHostContext}));
  }
}

void SheetFixture::ExpectListNotificationsMarkChanged(const std::string& page, std::initializer_list<int> lists,
                                                      const options::JobOptions& stored) {
  for (const int list : lists) {
    // The unary plus turns each lambda into a plain function pointer; the two closure types
    // differ, and the braced list needs one element type.
    for (const auto gesture : {+[](HWND control) { return platform::input::OpenDropDown(control); },
                               +[](HWND control) { return platform::input::SetFocus(control); }}) {
      // Every pair of list and gesture gets a fresh sheet, as a sheet already marked changed would
      // hide a gesture that does nothing. Two lists thus open four sheets.
      OpenSheet(stored);
      ASSERT_TRUE(gesture(Control(page, list))) << page << " " << list;
      EXPECT_TRUE(sheet_->changed()) << page << " " << list;
    }
  }
}

}  // namespace test_support
