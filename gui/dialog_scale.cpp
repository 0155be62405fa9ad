// SPDX-License-Identifier: Apache-2.0
#include "gui/dialog_scale.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/dialog.h"

namespace gui {
namespace {

// Template fonts and the system fonts that stand in for them; a font not listed is a dialog font.
// Each stand-in names fonts of one metrics class in order of preference, so that a machine without
// the first one gets a font as wide as it, not the narrower one that the style hint would find.
struct FontStandIn {
  std::string_view template_font;
  std::array<const char*, 3> families;
  QFont::StyleHint hint;
};
constexpr std::array<const char*, 3> kDialogFamilies = {"DejaVu Sans", "Bitstream Vera Sans", "Verdana"};
constexpr std::array<const char*, 3> kFixedFamilies = {"DejaVu Sans Mono", "Bitstream Vera Sans Mono",
                                                       "Liberation Mono"};
constexpr std::array kFontStandIns = {
    FontStandIn{"ms sans serif", kDialogFamilies, QFont::SansSerif},
    FontStandIn{"ms shell dlg", kDialogFamilies, QFont::SansSerif},
    FontStandIn{"helv", kDialogFamilies, QFont::SansSerif},
    FontStandIn{"system", kDialogFamilies, QFont::SansSerif},
    FontStandIn{"courier", kFixedFamilies, QFont::Monospace},
    FontStandIn{"courier new", kFixedFamilies, QFont::Monospace},
    FontStandIn{"fixedsys", kFixedFamilies, QFont::Monospace},
};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

int Scaled(int value, int to, int from) {
  // Rounded to the nearest pixel, either side of 0.
  const long long product = static_cast<long long>(value) * to;
  const long long half = from / 2;
  return static_cast<int>(product >= 0 ? (product + half) / from : (product - half) / from);
}

}  // namespace

QFont ScreenFont(const std::string& template_font, int point_size) {
  const std::string name = Lowered(template_font);
  const auto stand_in = std::find_if(kFontStandIns.begin(), kFontStandIns.end(),
                                     [&name](const FontStandIn& entry) { return entry.template_font == name; });
  QStringList families;
  for (const char* family : stand_in != kFontStandIns.end() ? stand_in->families : kDialogFamilies) {
    families << QString::fromLatin1(family);
  }
  QFont font(families);
  font.setStyleHint(stand_in != kFontStandIns.end() ? stand_in->hint : QFont::SansSerif);
  font.setPointSize(point_size > 0 ? point_size : 8);
  return font;
}

QSize ScreenBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QSize((letters + 26) / 52, metrics.height());
}

DialogScale::DialogScale(const std::string& template_font, int point_size)
    : font_(ScreenFont(template_font, point_size)), screen_units_(ScreenBaseUnits(font_)) {
  const platform::DialogBaseUnits units = platform::BaseUnitsForFont(point_size > 0 ? point_size : 8);
  platform_units_ = QSize(std::max(units.width, 1), std::max(units.height, 1));
}

int DialogScale::MapX(int x) const { return Scaled(x, screen_units_.width(), platform_units_.width()); }

int DialogScale::MapY(int y) const { return Scaled(y, screen_units_.height(), platform_units_.height()); }

int DialogScale::UnitsToX(int units) const { return Scaled(units, screen_units_.width(), 4); }

QRect DialogScale::Map(const RECT& rect) const {
  const int left = MapX(rect.left);
  const int top = MapY(rect.top);
  return QRect(left, top, MapX(rect.right) - left, MapY(rect.bottom) - top);
}

}  // namespace gui
