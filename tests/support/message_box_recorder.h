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
  int Present(HWND owner, const char* text, const char* caption, UINT style) override {
    shown.push_back({owner, text, caption, style});
    return IDOK;
  }

  std::vector<ShownMessageBox> shown;

 private:
  // Last: the recorder is taken out before what it recorded goes.
  platform::ScopedMessageBoxPresenter installed_{*this};
};

}  // namespace test_support
