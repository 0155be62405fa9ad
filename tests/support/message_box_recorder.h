// SPDX-License-Identifier: Apache-2.0
// Records message boxes instead of showing them, for as long as it lives.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace test_support {

struct ShownMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;

  bool operator==(const ShownMessageBox&) const = default;
};

class MessageBoxRecorder final : public platform::MessageBoxPresenter {
 public:
  MessageBoxRecorder() : previous_(platform::SetMessageBoxPresenter(this)) {}
  ~MessageBoxRecorder() override { platform::SetMessageBoxPresenter(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  int Present(HWND owner, const char* text, const char* caption, UINT style) override {
    shown.push_back({owner, text, caption, style});
    return IDOK;
  }

  std::vector<ShownMessageBox> shown;

 private:
  platform::MessageBoxPresenter* previous_;
};

}  // namespace test_support
