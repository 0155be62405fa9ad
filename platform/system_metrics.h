// SPDX-License-Identifier: Apache-2.0
// The system's fixed measures and colours, as a display of the old platform reported them.
#pragma once

#include "platform/color.h"
#include "platform/types.h"

// GetSystemMetrics indexes.
inline constexpr int SM_CXICON = 11;  // width of an icon
inline constexpr int SM_CYICON = 12;  // height of an icon

// GetSysColor indexes.
inline constexpr int COLOR_WINDOW = 5;          // background of windows
inline constexpr int COLOR_WINDOWTEXT = 8;      // text in windows
inline constexpr int COLOR_HIGHLIGHT = 13;      // background of selected items
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;  // text of selected items

// The measure in pixels; 0 for an index the platform does not know.
TARKEN_EXPORT int GetSystemMetrics(int index);
// The colour; black for an index the platform does not know.
TARKEN_EXPORT COLORREF GetSysColor(int index);
