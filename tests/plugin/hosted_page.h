// A page of the plug-in made from its own template outside any property sheet, as a host may open
// one, with a parent window that counts the page's change marks (PSM_CHANGED), which a sheet only
// shows as changed or not.
#pragma once

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/property_sheet_page.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace test_support {

class HostedPage {
 public:
  HostedPage(HMODULE plugin, int template_id, DLGPROC procedure, WORD session) : procedure_(procedure) {
    ChangeMarks() = 0;
    owner_ = platform::CreateDialogFromText(0, "size 300 250\n", 0, CountChangeMarks, 0);
    record_.dwSize = kPropSheetPageSize;
    record_.hInstance = plugin;
    record_.pszTemplate = MAKEINTRESOURCE(static_cast<UINT>(template_id));
    record_.pfnDlgProc = procedure;
    record_.lParam = session;
    page_ = CreateDialogParam(plugin, record_.pszTemplate, owner_, procedure,
                              reinterpret_cast<LPARAM>(&record_));
    EXPECT_NE(page_, 0) << "template " << template_id;
  }
  ~HostedPage() {
    DestroyWindow(page_);
    DestroyWindow(owner_);
  }
  HostedPage(const HostedPage&) = delete;
  HostedPage& operator=(const HostedPage&) = delete;

  HWND page() const { return page_; }
  HWND Control(int id) const {
    const HWND control = GetDlgItem(page_, id);
    EXPECT_NE(control, 0) << "no control " << id;
    return control;
  }
  // How many times the page has marked its parent changed.
  int change_marks() const { return ChangeMarks(); }

  BOOL Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
    return procedure_(page_, message, wparam, lparam);
  }
  BOOL Notify(UINT code) const {
    const NMHDR header{page_, 0, code};
    return Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }

 private:
  static int& ChangeMarks() {
    static int marks = 0;
    return marks;
  }
  static BOOL CountChangeMarks(HWND, UINT message, WPARAM, LPARAM) {
    if (message == PSM_CHANGED) ++ChangeMarks();
    return TRUE;
  }

  DLGPROC procedure_;
  PROPSHEETPAGE record_{};
  HWND owner_ = 0;
  HWND page_ = 0;
};

}  // namespace test_support
