// SPDX-License-Identifier: Apache-2.0
// Colours as the old platform packed them: red in the low byte, then green, then blue.
#pragma once

#include "platform/types.h"

using COLORREF = DWORD;

inline constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
