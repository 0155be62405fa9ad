// SPDX-License-Identifier: Apache-2.0
// The owner-drawn icon list of the options of keyword 3400 (control 1502): each item shows its
// paper's icon, its name under the icon, a dotted frame when the list has the focus on it, and
// the host's constrained mark over the icon when the host says that the option is constrained.
#pragma once

#include "platform/owner_draw.h"
#include "platform/types.h"
#include "plugin/oem_session.h"

namespace keyword_controls {

// Host resources and settings the list uses.
inline constexpr WORD kNegativeItemIcon = 276;        // an item whose data is negative
inline constexpr WORD kNegativeItemOptionKey = 567;   // that item's option, in the low word
inline constexpr WORD kPaperWidthKeys = 2100;         // + option: the option's paper width
inline constexpr WORD kPaperHeightKeys = 2000;        // + option: its height
inline constexpr WORD kConstrainedMarkBitmap = 3652;  // the mark's image; its mask is the next id

// Draws the item of the request with the list's text height. The item's data keeps its low word;
// its high word becomes the host's constrained answer. The icon is given back after drawing; the
// host's two bitmaps stay the host's.
void DrawIconListItem(const OemSession& session, const DRAWITEMSTRUCT& item, int text_height);

}  // namespace keyword_controls
