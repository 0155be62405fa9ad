// SPDX-License-Identifier: Apache-2.0
#include "platform/property_sheet.h"

#include <algorithm>
#include <string>

#include "platform/dialog.h"
#include "platform/window_messages.h"
#include "platform/window_object.h"
#include "platform/window_tree.h"

namespace platform {

// The sheet window's own handling: pages report changes to it with PSM_CHANGED.
class PropertySheet::Frame final : public WindowHandler {
 public:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM, LPARAM) override {
    if (message == PSM_CHANGED) SetChanged(window, true);
    return 0;
  }

  void SetChanged(HWND window, bool changed) {
    // Repeated PSM_CHANGED messages announce one change, until Apply clears the flag.
    if (changed_ == changed) return;
    changed_ = changed;
    AnnounceWindowChange(window, WindowChange::kSheetChanged);
  }

  bool changed() const { return changed_; }

 private:
  bool changed_ = false;
};

PropertySheet::PropertySheet(const PROPSHEETPAGE* records, unsigned count, HWND owner, std::string_view caption)
    : frame_(std::make_unique<Frame>()) {
  // The pages are handed pointers into this copy, so it is complete before the first page is made.
  if (records != nullptr) records_.assign(records, records + count);

  auto sheet = std::make_unique<Window>();
  sheet->kind = WindowKind::kSheet;
  sheet->parent = owner;
  sheet->id = 0;
  sheet->text = std::string(caption);
  // The window gets a plain pointer while the sheet owns the frame, so the destructor closes the
  // window before its members go.
  sheet->handler = frame_.get();
  window_ = AddWindow(std::move(sheet));
  if (window_ == 0) return;

  RECT extent{};
  for (PROPSHEETPAGE& record : records_) {
    // A record of another size is skipped, as is a page that cannot be made; the remaining pages
    // still open.
    if (record.dwSize != kPropSheetPageSize) continue;
    const HWND page = CreateDialogParam(record.hInstance, record.pszTemplate, window_, record.pfnDlgProc,
                                        reinterpret_cast<LPARAM>(&record));
    if (page == 0) continue;
    pages_.push_back(page);
    RECT rect{};
    GetClientRect(page, &rect);
    // The sheet takes the largest width and height separately: pages of 200x100 and 150x180 give
    // 200x180.
    extent.right = std::max(extent.right, rect.right);
    extent.bottom = std::max(extent.bottom, rect.bottom);
  }
  MoveWindow(window_, 0, 0, extent.right, extent.bottom, TRUE);
}

PropertySheet::~PropertySheet() { Close(); }

HWND PropertySheet::window() const { return window_; }

std::vector<HWND> PropertySheet::pages() const {
  std::vector<HWND> living;
  for (HWND page : pages_) {
    if (IsWindow(page)) living.push_back(page);
  }
  return living;
}

bool PropertySheet::is_open() const { return window_ != 0 && IsWindow(window_); }

bool PropertySheet::changed() const { return frame_->changed(); }

void PropertySheet::Notify(UINT code) {
  for (HWND page : pages()) {
    // pages() is a snapshot, and a page's procedure may destroy a later page while it handles the
    // notification, so each is checked again.
    if (!IsWindow(page)) continue;
    NMHDR header{window_, 0, code};
    SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }
}

void PropertySheet::Apply() {
  if (!is_open()) return;
  Notify(PSN_APPLY);
  // A page may close the sheet during PSN_APPLY. Otherwise the flag is cleared last, which also
  // drops changes reported while applying.
  if (is_open()) frame_->SetChanged(window_, false);
}

// The pages' answers to PSN_APPLY are not looked at, so a page cannot keep the sheet open by its
// return value.
void PropertySheet::Ok() {
  if (!is_open()) return;
  Apply();
  Close();
}

void PropertySheet::Cancel() {
  if (!is_open()) return;
  Notify(PSN_RESET);
  Close();
}

void PropertySheet::Close() {
  if (is_open()) DestroyWindow(window_);
  // With the handle cleared, a second Close, such as the destructor's after Ok or Cancel, does
  // nothing.
  window_ = 0;
}

}  // namespace platform
