// SPDX-License-Identifier: Apache-2.0
// A property sheet made from page records (property_sheet_page.h). The sheet is a window of its own;
// every page is a child dialog of it, all made at once when the sheet opens, each from its record's
// module and template and run by its record's procedure, whose WM_INITDIALOG carries a pointer to the
// page's own record (a copy that the sheet keeps for as long as it lives).
//
//   open --PSM_CHANGED from a page--> open, changed
//   Apply: PSN_APPLY to every page in page order, then unchanged
//   Ok: Apply, then closed;  Cancel: PSN_RESET to every page, then closed
//   closed: the sheet window and its pages are destroyed; Apply, Ok and Cancel do nothing
//
// A record that does not carry the size tag 38, or whose template the module lacks, makes no page.
// A record with a null procedure makes a page that shows its template and runs nothing. The sheet
// reads no page's message result: every Apply goes through all pages.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/property_sheet_page.h"
#include "platform/types.h"

namespace platform {

class TARKEN_API PropertySheet {
 public:
  // Opens the sheet, captioned `caption`, as a child of `owner` (0 for none), with one page per
  // usable record of `records[0]` to `records[count - 1]`.
  PropertySheet(const PROPSHEETPAGE* records, unsigned count, HWND owner = 0, std::string_view caption = {});
  // Closes the sheet if it is still open, without notifying the pages.
  ~PropertySheet();
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;

  HWND window() const;
  // The pages in record order; a page that was destroyed drops out.
  std::vector<HWND> pages() const;
  bool is_open() const;
  // Whether a page reported a change since the sheet opened or was last applied.
  bool changed() const;

  void Apply();
  void Ok();
  void Cancel();

 private:
  class Frame;
  void Notify(UINT code);
  void Close();

  std::vector<PROPSHEETPAGE> records_;
  std::unique_ptr<Frame> frame_;
  HWND window_ = 0;
  std::vector<HWND> pages_;
};

}  // namespace platform
