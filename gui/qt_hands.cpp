// SPDX-License-Identifier: Apache-2.0
#include "gui/qt_hands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/modal_dialog.h"
#include "platform/window_tree.h"

namespace gui {
namespace {

using tarken::host::SheetPage;
using tarken::host::SheetStep;
using tarken::host::StepAction;
using tarken::host::StepTarget;

// Where a click on the widget lands: a check box or radio button is clicked on its indicator,
// which takes the click whatever the width of its caption.
QPoint ClickPoint(QWidget* widget) {
  if (qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr) {
    QStyleOptionButton option;
    option.initFrom(widget);
    const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
    return widget->style()
        ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, widget)
        .center();
  }
  return widget->rect().center();
}

// Sends a key for each character of the text, as typing it does: a backspace and a line break by
// their keys, every other character as the text of a key.
void TypeCharacters(QWidget* widget, const std::string& text) {
  const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (qsizetype i = 0; i < characters.size(); ++i) {
    const qsizetype length = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
    const QString character = characters.mid(i, length);
    i += length - 1;
    if (character == u"\b") {
      QTest::keyClick(widget, Qt::Key_Backspace);
    } else if (character == u"\n") {
      QTest::keyClick(widget, Qt::Key_Return);
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
  }
}

}  // namespace

void QtHands::BringUp(const SheetPage& page) {
  const int tab = window_.TabOf(page);
  QTabBar* bar = window_.tabs()->tabBar();
  if (tab < 0 || window_.tabs()->currentIndex() == tab) return;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
}

// Tabs to the widget: Qt's focus, which the widget forwards to the platform.
void QtHands::Focus(QWidget* widget) {
  if (widget->hasFocus()) return;
  widget->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

bool QtHands::Gesture(const SheetStep& step, const StepTarget& target) {
  BringUp(*target.page);
  QWidget* widget = view_.WidgetOf(target.control);
  if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) return false;
  switch (step.action) {
    case StepAction::kClick:
    case StepAction::kDefaults:
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
      return true;
    case StepAction::kSelect:
    case StepAction::kDropDown: {
      auto* combo = qobject_cast<QComboBox*>(widget);
      if (combo == nullptr) return false;
      QTest::mouseClick(combo, Qt::LeftButton);
      QAbstractItemView* list = combo->view();
      if (!list->isVisible()) return true;  // the list did not open: nothing to choose from
      if (step.action == StepAction::kDropDown) {
        QTest::keyClick(list, Qt::Key_Escape);
        return true;
      }
      // From the first entry down to the one asked for, then Enter: one choice, as a person makes
      // it in the open list.
      QTest::keyClick(list, Qt::Key_Home);
      for (int i = 0; i < target.item; ++i) QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Return);
      return true;
    }
    case StepAction::kType:
    case StepAction::kPaste:
      // Tabbing into an edit selects its whole text; an edit that has the focus already is left
      // and tabbed into again, so that what is typed or pasted replaces all of it.
      if (platform::FocusedWindow() == target.control) {
        widget->clearFocus();
        QApplication::processEvents();
      }
      Focus(widget);
      if (step.action == StepAction::kType) {
        TypeCharacters(widget, step.argument);
      } else {
        QApplication::clipboard()->setText(
            QString::fromUtf8(step.argument.data(), static_cast<qsizetype>(step.argument.size())));
        QTest::keySequence(widget, QKeySequence::Paste);
      }
      return true;
    case StepAction::kFocus:
      Focus(widget);
      return true;
    default:
      return false;
  }
}

void QtHands::Show(const SheetPage* page, bool) {
  if (page != nullptr) BringUp(*page);
}

void QtHands::Press(StepAction button) {
  QPushButton* pressed = button == StepAction::kApply ? window_.apply_button()
                         : button == StepAction::kOk  ? window_.ok_button()
                                                      : window_.cancel_button();
  if (button != StepAction::kApply && closing_) closing_();
  // A conflict dialog that no conflict step answers stops the run, as it does for sheet do.
  if (button != StepAction::kCancel && answerer_ == nullptr) AnswerConflicts(0);
  // Apply is disabled while nothing changed; a click on it then does nothing, as the sheet's
  // Apply does with nothing to store.
  QTest::mouseClick(pressed, Qt::LeftButton);
  if (const std::exception_ptr failure = window_.TakeStoreFailure()) std::rethrow_exception(failure);
  if (button != StepAction::kCancel) tarken::host::TakeAnsweredConflicts(button, *answerer_);
}

void QtHands::AnswerConflicts(int button) {
  if (answerer_ == nullptr) {
    answerer_ = std::make_unique<tarken::host::ConflictAnswerer>(
        [this](HWND dialog, HWND clicked) { return ClickInBox(dialog, clicked); });
  }
  answerer_->Answer(button);
}

bool QtHands::ClickInBox(HWND dialog, HWND button) {
  const std::optional<platform::WindowInfo> info = platform::DescribeWindow(dialog);
  QDialog box(&window_);
  box.setWindowTitle(QString::fromStdString(info ? info->caption : std::string()));
  box.setObjectName(QStringLiteral("modal-dialog"));
  QWidget* page = view_.Mirror(dialog, &box);
  if (page == nullptr) return false;
  box.setFixedSize(page->size());
  box.show();
  QApplication::processEvents();
  if (conflict_shown_) conflict_shown_(box);
  QWidget* widget = view_.WidgetOf(button);
  const bool clickable = widget != nullptr && widget->isVisible() && widget->isEnabled();
  if (clickable) QTest::mouseClick(widget, Qt::LeftButton);
  view_.Forget(dialog);
  return clickable && !platform::IsModalDialogRunning(dialog);
}

std::vector<std::string> WritePageImages(SheetWindow& window, const std::vector<SheetPage>& pages,
                                         const std::string& folder) {
  if (!QDir().mkpath(QString::fromStdString(folder))) {
    throw std::runtime_error("cannot make the folder " + folder);
  }
  std::vector<std::string> files;
  int number = 1;
  for (const SheetPage& page : pages) {
    const int tab = window.TabOf(page);
    if (tab < 0) continue;
    window.tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    QString title = QString::fromStdString(page.title);
    title.replace(u'/', u'-');
    const std::string file = folder + "/" + std::to_string(number++) + "-" + title.toStdString() + ".png";
    if (!window.grab().save(QString::fromStdString(file), "PNG")) {
      throw std::runtime_error("cannot write " + file);
    }
    files.push_back(file);
  }
  return files;
}

}  // namespace gui
