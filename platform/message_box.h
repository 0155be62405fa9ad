// SPDX-License-Identifier: Apache-2.0
// Message boxes go to one presenter. The default, for the command line, writes "caption: text" to
// standard error and answers OK; a GUI installs a real dialog, tests install a recorder.
#pragma once

#include "platform/types.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr int IDOK = 1;

TARKEN_EXPORT int MessageBox(HWND owner, const char* text, const char* caption, UINT style);

namespace platform {

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  // Shows the box and returns the button the user chose (IDOK, ...).
  virtual int Present(HWND owner, const char* text, const char* caption, UINT style) = 0;
};

// Installs a presenter (null restores the default) and returns the one it replaces.
TARKEN_API MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// Installs a presenter for as long as it lives and puts back the one it replaced.
class ScopedMessageBoxPresenter {
 public:
  explicit ScopedMessageBoxPresenter(MessageBoxPresenter& presenter) : replaced_(SetMessageBoxPresenter(&presenter)) {}
  ~ScopedMessageBoxPresenter() { SetMessageBoxPresenter(replaced_); }
  ScopedMessageBoxPresenter(const ScopedMessageBoxPresenter&) = delete;
  ScopedMessageBoxPresenter& operator=(const ScopedMessageBoxPresenter&) = delete;

 private:
  MessageBoxPresenter* replaced_;
};

}  // namespace platform
