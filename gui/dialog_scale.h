// SPDX-License-Identifier: Apache-2.0
// A dialog's template font on this screen, and the dialog's layout in it. The platform turns a
// template's dialog units into pixels by the base units that the old platform gave the template's
// font; here the template's font is mapped to a near system font, whose own base units (its average
// character width and its height, measured as the old platform measured them) turn the platform's
// pixels into the screen's, so that captions fit where the template puts them.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

#include "platform/rect.h"

namespace gui {

// The system font nearest to a template's font: a sans-serif font for the dialog fonts, a
// fixed-pitch one for the fixed-pitch fonts, at the template's point size. Each names a list of
// families of one metrics class (DejaVu Sans, then fonts as wide as it) that Qt takes in order.
QFont ScreenFont(const std::string& template_font, int point_size);

// Pixels per 4 horizontal and per 8 vertical dialog units of a font on this screen: the average
// width of the 52 letters, rounded, and the height of a line.
QSize ScreenBaseUnits(const QFont& font);

class DialogScale {
 public:
  DialogScale(const std::string& template_font, int point_size);

  const QFont& font() const { return font_; }
  // A rectangle or a length in the platform's pixels, in pixels of this screen.
  QRect Map(const RECT& rect) const;
  int MapX(int x) const;
  int MapY(int y) const;
  // Dialog units, in pixels of this screen.
  int UnitsToX(int units) const;

 private:
  QFont font_;
  QSize screen_units_;
  QSize platform_units_;
};

}  // namespace gui
