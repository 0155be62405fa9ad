// SPDX-License-Identifier: Apache-2.0
#include "platform/message_box.h"

#include <cstdio>

#include "platform/single_thread.h"

namespace {

// Passes each message box to the current presenter, at first one that prints to standard error,
// until SetMessageBoxPresenter swaps it.
class StandardErrorPresenter final : public platform::MessageBoxPresenter {
 public:
  int Present(HWND, const char* text, const char* caption, UINT) override {
    // Null strings print as empty, because %s must not be given null.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
  }
};

StandardErrorPresenter standard_error_presenter;
platform::MessageBoxPresenter* presenter = &standard_error_presenter;

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  platform::AssertPlatformThread();
  return presenter->Present(owner, text, caption, style);
}

namespace platform {

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* replacement) {
  MessageBoxPresenter* previous = presenter;
  // Only the pointer is kept, so a presenter must live until it is replaced.
  presenter = replacement != nullptr ? replacement : &standard_error_presenter;
  return previous;
}

}  // namespace platform
