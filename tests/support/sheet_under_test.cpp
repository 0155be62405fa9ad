#include "tests/support/sheet_under_test.h"

#include "options/option_storage.h"
#include "platform/dialog_items.h"
#include "platform/window_tree.h"
#include "plugin/oem_exports.h"

namespace test_support {

void SheetFixture::OpenSheet(const options::JobOptions& stored) {
  recording_host::Keys()[options::kDefaultsTagKey] = options::kJobOptionsTag;
  Store(stored);
  records_.assign(8, PROPSHEETPAGE{});
  WORD count = 0;
  DWORD value = 0;
  ASSERT_EQ(plugin_.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(
                handle_, records_.data(), &count, &value),
            1);
  records_.resize(count);
  sheet_ = std::make_unique<platform::PropertySheet>(records_.data(), count);
  recording_host::ClearCalls();
}

HWND SheetFixture::Page(const std::string& title) const {
  for (HWND page : sheet_->pages()) {
    if (platform::DescribeWindow(page)->caption == title) return page;
  }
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

}  // namespace test_support
