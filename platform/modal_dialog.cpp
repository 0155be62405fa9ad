// SPDX-License-Identifier: Apache-2.0
#include "platform/modal_dialog.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/single_thread.h"
#include "platform/window_messages.h"
#include "platform/window_observer.h"
#include "platform/window_tree.h"

namespace {

struct ModalRun {
  HWND dialog = 0;
  bool ended = false;
  int result = IDCANCEL;
};

// The modal dialogs that run, the innermost last.
std::vector<ModalRun*>& Running() {
  static std::vector<ModalRun*> running;
  return running;
}

platform::ModalDialogDriver* installed_driver = nullptr;

ModalRun* FindRunning(HWND dialog) {
  const auto found = std::find_if(Running().begin(), Running().end(),
                                  [dialog](const ModalRun* run) { return run->dialog == dialog && !run->ended; });
  return found == Running().end() ? nullptr : *found;
}

// Learns the dialog's handle as soon as the window exists, before WM_INITDIALOG, so that the
// procedure can end the dialog while it initialises. The dialog is the first window that the
// making of it creates.
class DialogCatcher final : public platform::WindowObserver {
 public:
  explicit DialogCatcher(ModalRun& run) : run_(run) { platform::AddWindowObserver(this); }
  ~DialogCatcher() override { platform::RemoveWindowObserver(this); }
  DialogCatcher(const DialogCatcher&) = delete;
  DialogCatcher& operator=(const DialogCatcher&) = delete;

  void OnWindowChanged(HWND window, platform::WindowChange change) override {
    if (change == platform::WindowChange::kCreated && run_.dialog == 0) run_.dialog = window;
  }

 private:
  ModalRun& run_;
};

// Keeps the run on the stack for its length and takes the dialog down at its end, also when the
// driver throws.
class RunScope {
 public:
  explicit RunScope(ModalRun& run) : run_(run) { Running().push_back(&run_); }
  ~RunScope() {
    std::erase(Running(), &run_);
    if (run_.dialog != 0 && IsWindow(run_.dialog)) DestroyWindow(run_.dialog);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  ModalRun& run_;
};

}  // namespace

int DialogBoxParam(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure, LPARAM init) {
  platform::AssertPlatformThread();
  const std::optional<platform::DialogTemplate> dialog_template = platform::LoadDialogTemplate(module, name);
  if (!dialog_template) return -1;

  ModalRun run;
  const RunScope scope(run);
  HWND dialog = 0;
  {
    const DialogCatcher catcher(run);
    dialog = platform::CreateDialogFromTemplate(module, *dialog_template, owner, procedure, init);
  }
  if (run.ended) return run.result;
  if (dialog == 0) return -1;

  ShowWindow(dialog, SW_SHOW);
  if (installed_driver != nullptr) installed_driver->Run(dialog);
  if (!run.ended && IsWindow(dialog)) {
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
  }
  return run.result;
}

BOOL EndDialog(HWND dialog, int result) {
  platform::AssertPlatformThread();
  ModalRun* run = dialog == 0 ? nullptr : FindRunning(dialog);
  if (run == nullptr) return FALSE;
  run->ended = true;
  run->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

namespace platform {

ModalDialogDriver* SetModalDialogDriver(ModalDialogDriver* driver) {
  ModalDialogDriver* previous = installed_driver;
  installed_driver = driver;
  return previous;
}

bool IsModalDialogRunning(HWND dialog) { return dialog != 0 && FindRunning(dialog) != nullptr; }

}  // namespace platform
