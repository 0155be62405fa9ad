// SPDX-License-Identifier: Apache-2.0
// The look of the sheet's windows: Qt's built-in style that draws controls as the old desktop drew
// them (group captions on the frame, sunken edits, square buttons), and the dialogs' font for the
// sheet's own tabs and buttons. The style is the window's own look, taken unless the user asks Qt
// for another (-style, QT_STYLE_OVERRIDE); the font is taken always, since the pages' layout is
// measured in it.
//
// In a dark palette (text lighter than the fields' background) the old style's radio circles and
// check boxes, drawn in the palette's shadow colours, would all but vanish: there they are outlined
// in shades of the text colour. A light palette draws exactly as the old style does.
#pragma once

class QApplication;
class QStyle;

namespace gui {

// The sheet's style, a new object for QApplication::setStyle or a widget.
QStyle* MakeSheetStyle();

// The sheet's style (unless `own_style` is false: the user chose one) and its font.
void UseSheetLook(QApplication& application, bool own_style = true);

}  // namespace gui
