// SPDX-License-Identifier: Apache-2.0
// The look of the sheet's windows: Qt's built-in style that draws controls as the old desktop drew
// them (group captions on the frame, sunken edits, square buttons), and the dialogs' font for the
// sheet's own tabs and buttons.
#pragma once

class QApplication;

namespace gui {

void UseSheetLook(QApplication& application);

}  // namespace gui
