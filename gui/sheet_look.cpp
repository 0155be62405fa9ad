// SPDX-License-Identifier: Apache-2.0
#include "gui/sheet_look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "gui/dialog_scale.h"

namespace gui {
namespace {

// Keeps radio and check box indicators visible on dark palettes by standing as a proxy before Qt's
// "Windows" style. For such an indicator the proxy hands the base style a copy of the drawing
// option with its edge colours mixed from the background and text colours. All other primitives,
// and indicators on light palettes, pass through unchanged. The palette is judged at each drawing,
// so a change of palette needs no new style.
bool IsDark(const QPalette& palette) {
  return palette.color(QPalette::Text).lightness() > palette.color(QPalette::Base).lightness();
}

// `share` of the way from the background to the text colour.
QColor TowardText(const QPalette& palette, QPalette::ColorGroup group, double share) {
  const QColor text = palette.color(group, QPalette::Text);
  const QColor back = palette.color(group, QPalette::Window);
  // Adding 0.5 rounds to the nearest whole: from 30 to 230 at a share of 0.3 gives 90.5, cut to
  // 90.
  const auto mix = [share](int from, int to) { return static_cast<int>(from + (to - from) * share + 0.5); };
  return QColor(mix(back.red(), text.red()), mix(back.green(), text.green()), mix(back.blue(), text.blue()));
}

class SheetStyle final : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the base style.
  explicit SheetStyle(QStyle* base) : QProxyStyle(base) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const bool indicator = element == PE_IndicatorRadioButton || element == PE_IndicatorCheckBox;
    if (!indicator || option == nullptr || !IsDark(option->palette)) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // The edges the old style draws in shadows, outlined in the text's shades instead; the old
    // style reads nothing of these indicators' options but the common part.
    QStyleOption outlined(*option);
    // Refers to the copy's palette, so the caller's option stays as it was.
    QPalette& palette = outlined.palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      // Disabled indicators get half the contrast: their shadow lies 0.4 of the way to the text,
      // not 0.8.
      const double strength = group == QPalette::Disabled ? 0.5 : 1.0;
      palette.setColor(group, QPalette::Shadow, TowardText(palette, group, 0.8 * strength));
      palette.setColor(group, QPalette::Dark, TowardText(palette, group, 0.6 * strength));
      palette.setColor(group, QPalette::Midlight, TowardText(palette, group, 0.3 * strength));
      palette.setColor(group, QPalette::Light, TowardText(palette, group, 0.45 * strength));
    }
    QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
  }
};

}  // namespace

QStyle* MakeSheetStyle() { return new SheetStyle(QStyleFactory::create(QStringLiteral("Windows"))); }

void UseSheetLook(QApplication& application, bool own_style) {
  if (own_style) QApplication::setStyle(MakeSheetStyle());
  application.setFont(ScreenFont("MS Sans Serif", 8));
}

}  // namespace gui
