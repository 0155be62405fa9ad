// SPDX-License-Identifier: Apache-2.0
// The order in which Tab reaches a dialog's controls: as they stand on the screen, not as the
// template lists them. A dialog reads in rows, top to bottom and left to right within a row; a
// group box is read whole where it stands, its own controls in rows within it, before what comes
// after it; a radio group (the template's group of radio buttons) is one piece, where its first
// button stands, its buttons in their order on the screen.
//
// Two pieces share a row when their boxes overlap by half the lower one's height at least. A list
// counts as high as its closed field (its box holds the dropped-down list too), and a control
// belongs to the innermost group box that holds its field's middle.
#pragma once

#include <vector>

#include "platform/types.h"
#include "platform/window_tree.h"

namespace gui {

// The controls that take input (buttons, edits, lists) in the order Tab reaches them; group
// boxes, statics and pictures are left out. `list_height` is a closed list's height in the
// controls' pixels.
std::vector<HWND> TabOrder(const std::vector<platform::WindowInfo>& controls, int list_height);

}  // namespace gui
