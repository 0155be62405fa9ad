// SPDX-License-Identifier: Apache-2.0
// A page of the plug-in made outside any property sheet, as a host may open one, from a plug-in's
// own template, with a parent window that counts the page's change marks (PSM_CHANGED), which a
// sheet only shows as changed or not.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/property_sheet_page.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/sheet_under_test.h"

namespace test_support {

class HostedPage {
 public:
  HostedPage(HMODULE plugin, int template_id, DLGPROC procedure, WORD session)
      : HostedPage(procedure, session, plugin, MAKEINTRESOURCE(static_cast<UINT>(template_id))) {
    page_ = CreateDialogParam(plugin, record_.pszTemplate, owner_, procedure, reinterpret_cast<LPARAM>(&record_));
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
  // The page's record and its counting parent, before the page is made.
  HostedPage(DLGPROC procedure, WORD session, HMODULE plugin, const char* dialog_template) : procedure_(procedure) {
    ChangeMarks() = 0;
    owner_ = platform::CreateDialogFromText(0, "size 300 250\n", 0, CountChangeMarks, 0);
    record_.dwSize = kPropSheetPageSize;
    record_.hInstance = plugin;
    record_.pszTemplate = dialog_template;
    record_.pfnDlgProc = procedure;
    record_.lParam = session;
  }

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

// A sheet fixture whose tests also open pages outside the sheet, as a host may.
class HostedPageFixture : public SheetFixture {
 protected:
  // PSN_RESET to the page leaves the host holding `stored`, and the host's one command since its
  // calls were last cleared is the revert (1001).
  void ExpectResetReverts(const HostedPage& page, const options::JobOptions& stored) {
    page.Notify(PSN_RESET);
    EXPECT_EQ(Stored().bytes, stored.bytes);
    EXPECT_EQ(CallsOf("DRVDoCommand"),
              (std::vector<recording_host::Call>{{"DRVDoCommand", {1001, 0, 0, 0, 0}, kRecordingHostContext}}));
  }
};

// A sheet fixture whose tests open one page of another copier model as that model's plug-in runs
// it: the model's own library, its page procedure and its own template, on the fixture's session.
class ModelPageFixture : public SheetFixture {
 protected:
  void TearDown() override {
    hosted_.reset();
    models_.clear();
    SheetFixture::TearDown();
  }
  // Stores the record and opens the page on it, in place of the page opened before.
  void OpenPage(int model, const char* procedure, int template_id, const options::JobOptions& stored) {
    hosted_.reset();
    std::unique_ptr<PluginUnderTest>& plugin = models_[model];
    if (!plugin) plugin = std::make_unique<PluginUnderTest>(model);  // loading clears the recording host
    Store(stored);
    hosted_.emplace(plugin->module(), template_id, plugin->Export<DLGPROC>(procedure), handle_);
    page_ = hosted_->page();
  }
  void ApplyPage() { hosted_->Notify(PSN_APPLY); }

  std::map<int, std::unique_ptr<PluginUnderTest>> models_;
  std::optional<HostedPage> hosted_;
  HWND page_ = 0;
};

}  // namespace test_support
