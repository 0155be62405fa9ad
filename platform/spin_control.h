// SPDX-License-Identifier: Apache-2.0
// Spin controls: the pair of arrows beside a numeric field, holding a position inside a range.
// Templates do not make them; a dialog creates its spin controls beside their fields.
#pragma once

#include "platform/types.h"

inline constexpr UINT UDM_SETRANGE = 0x0465;  // lParam: the upper end in the low word, the lower
                                              // end in the high word, each signed
inline constexpr UINT UDM_SETPOS = 0x0467;    // lParam: the position in the low word, signed and
                                              // brought into the range; returns the one before
inline constexpr UINT UDM_GETPOS = 0x0468;    // returns the position in the low word, 0 above

// Makes a spin control among the dialog's controls, at x, y (pixels of the dialog's client area)
// with that size, range and position; 0 when the dialog does not exist. The range runs either way:
// the lower end may be the larger. DestroyWindow ends it, as it ends every control.
TARKEN_EXPORT HWND CreateUpDownControl(HWND dialog, int id, int x, int y, int width, int height, int upper, int lower,
                                       int position);
