// SPDX-License-Identifier: Apache-2.0
#include "tests/plugin/page_fixture.h"

#include <gtest/gtest.h>

#include "platform/window_messages.h"

namespace test_support {

// Builds records from field and value pairs and drives one page of a sheet, sending it messages
// directly or applying the whole sheet, then checks the change mark and what the host holds.
// Values arrive as int and are cut to 16 bits, so -1 goes into the record as 0xFFFF.
void SetWords(options::JobOptions& record, std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) options::SetWord(record, v.field, static_cast<uint16_t>(v.value));
}

options::JobOptions RecordWith(std::initializer_list<FieldValue> values, int model) {
  options::JobOptions record = options::FirstTimeDefaults(model);
  SetWords(record, values);
  return record;
}

BOOL PageFixture::ApplyThisPage() const {
  const HWND page = Page(title_);
  const NMHDR apply{page, 0, PSN_APPLY};
  return procedure_(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
}

void PageFixture::ExpectDefaultsShownOnlyUntilCancelled(const options::JobOptions& stored) {
  EXPECT_TRUE(sheet_->changed()) << title_;
  EXPECT_TRUE(CallsOf("DRVSetDword").empty()) << "Defaults store nothing";
  CancelAndExpectNothingStored(stored);
}

void PageFixture::ExpectApplyWithNothingChangedKeeps(const options::JobOptions& stored) {
  OpenSheet(stored);
  sheet_->Apply();
  EXPECT_EQ(Stored().bytes, stored.bytes) << title_;
}

void PageFixture::ExpectUnlistedCommandsChangeNothing(std::initializer_list<int> ids) {
  OpenSheet();
  for (const int id : ids) {
    // Only the id is passed, so for ids below 65536 the notification code in the high word is 0,
    // which is BN_CLICKED.
    EXPECT_EQ(procedure_(Page(title_), WM_COMMAND, static_cast<WPARAM>(id), 0), TRUE) << title_ << " " << id;
  }
  EXPECT_FALSE(sheet_->changed()) << "an id the " << title_ << " page does not list changes nothing";
}

}  // namespace test_support
