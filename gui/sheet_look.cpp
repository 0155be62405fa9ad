// SPDX-License-Identifier: Apache-2.0
#include "gui/sheet_look.h"

#include <QApplication>
#include <QStyleFactory>

#include "gui/dialog_scale.h"

namespace gui {

// Sets the application's style and font; if Qt cannot create the style, the current one stays in
// use.
void UseSheetLook(QApplication& application) {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  application.setFont(ScreenFont("MS Sans Serif", 8));
}

}  // namespace gui
