// SPDX-License-Identifier: Apache-2.0
// Test helpers for the window layer: a dialog procedure that records what it receives, an observer
// that records what is announced, and a dialog that goes away with its scope.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_observer.h"
#include "platform/window_tree.h"

namespace dialog_test {

struct Received {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Command {
  int id;
  UINT code;
  HWND control;
  bool operator==(const Command&) const = default;
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// Records every message and answers TRUE, as a page procedure that handles everything would.
inline BOOL RecordingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back({window, message, wparam, lparam});
  return TRUE;
}

// The WM_COMMANDs received since the log was last cleared, unpacked.
inline std::vector<Command> Commands() {
  std::vector<Command> commands;
  for (const Received& received : Log()) {
    if (received.message != WM_COMMAND) continue;
    commands.push_back({received.wparam == 0xFFFF ? -1 : received.wparam, HIWORD(received.lparam),
                        static_cast<HWND>(LOWORD(received.lparam))});
  }
  return commands;
}

inline std::vector<UINT> CommandCodes() {
  std::vector<UINT> codes;
  for (const Command& command : Commands()) codes.push_back(command.code);
  return codes;
}

class RecordingObserver : public platform::WindowObserver {
 public:
  struct Change {
    HWND window;
    platform::WindowChange change;
    bool operator==(const Change&) const = default;
  };
  RecordingObserver() { platform::AddWindowObserver(this); }
  ~RecordingObserver() override { platform::RemoveWindowObserver(this); }
  void OnWindowChanged(HWND window, platform::WindowChange change) override { changes.push_back({window, change}); }
  std::vector<Change> changes;
};

// A dialog made from template text, destroyed with the scope (if it still exists then).
class ScopedDialog {
 public:
  explicit ScopedDialog(std::string_view text, DLGPROC procedure = RecordingProcedure, LPARAM init = 0,
                        HWND owner = 0) {
    std::string error;
    handle_ = platform::CreateDialogFromText(0, text, owner, procedure, init, &error);
    EXPECT_NE(handle_, 0) << error;
  }
  ~ScopedDialog() { DestroyWindow(handle_); }
  ScopedDialog(const ScopedDialog&) = delete;
  ScopedDialog& operator=(const ScopedDialog&) = delete;

  HWND handle() const { return handle_; }
  HWND item(int id) const { return GetDlgItem(handle_, id); }

 private:
  HWND handle_ = 0;
};

// Clears the log before each test.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Log().clear(); }
};

}  // namespace dialog_test
