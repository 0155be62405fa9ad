// SPDX-License-Identifier: Apache-2.0
// Which static text of a dialog names which of its fields (edits and lists), by where they stand,
// as a person reads the dialog: the caption is the static on the field's line just before it, the
// nearest to its left ("Gamma:" before the Gamma list), and where none stands there, a static
// right after it ("DPI" after the DPI list). Template order says nothing here: a template may list
// every caption first and every list after them.
//
// A static names one field at most, and its caption must not be empty. A field's line is its own
// box, a list's only as high as its closed field (a list's box holds its dropped-down list too).
#pragma once

#include <QString>
#include <map>
#include <vector>

#include "platform/types.h"
#include "platform/window_tree.h"

namespace gui {

// The static that names each field among the dialog's controls; a field that no static names is
// not in the map.
std::map<HWND, HWND> FieldCaptions(const std::vector<platform::WindowInfo>& controls);

// A caption as a screen reader says it: without its mnemonic marks and its closing colon.
QString SpokenCaption(QString caption);

}  // namespace gui
