#include "gui/dialog_scale.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/dialog.h"

namespace gui {
namespace {

// Template fonts and the system fonts that stand in for them; a font not listed is a dialog font.
struct FontStandIn {
  std::string_view template_font;
  const char* family;
  QFont::StyleHint hint;
};
constexpr const char* kDialogFamily = "DejaVu Sans";
constexpr std::array kFontStandIns = {
    FontStandIn{"ms sans serif", kDialogFamily, QFont::SansSerif},
    FontStandIn{"ms shell dlg", kDialogFamily, QFont::SansSerif},
    FontStandIn{"helv", kDialogFamily, QFont::SansSerif},
    FontStandIn{"system", kDialogFamily, QFont::SansSerif},
    FontStandIn{"courier", "DejaVu Sans Mono", QFont::Monospace},
    FontStandIn{"courier new", "DejaVu Sans Mono", QFont::Monospace},
    FontStandIn{"fixedsys", "DejaVu Sans Mono", QFont::Monospace},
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
  QFont font(stand_in != kFontStandIns.end() ? stand_in->family : kDialogFamily);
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
