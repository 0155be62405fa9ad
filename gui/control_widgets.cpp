// SPDX-License-Identifier: Apache-2.0
#include "gui/control_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "gui/window_view.h"
#include "platform/icons.h"
#include "platform/user_input.h"
#include "platform/window_kind.h"

namespace gui {
namespace {

using platform::WindowInfo;
using platform::WindowKind;
namespace input = platform::input;

// Forwards the focus changes of a control's widget to the view.
template <class Base>
class Forwarding : public Base {
 public:
  Forwarding(WindowView& view, HWND handle, QWidget* parent) : Base(parent), view_(view), handle_(handle) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    view_.FocusIn(handle_, event->reason());
    Base::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    view_.FocusOut(handle_, event->reason());
    Base::focusOutEvent(event);
  }

  WindowView& view_;
  const HWND handle_;
};

// The controls of the button's group in template order, as the platform groups them: from the
// nearest control at or before it that starts a group up to the next one that starts one.
std::vector<HWND> GroupOf(HWND control) {
  const std::vector<HWND> siblings = platform::ChildWindows(GetParent(control));
  const auto starts_group = [](HWND sibling) {
    const auto info = platform::DescribeWindow(sibling);
    return info && (info->style & platform::kStyleGroup) != 0;
  };
  auto first = std::find(siblings.begin(), siblings.end(), control);
  if (first == siblings.end()) return {};
  const auto last = std::find_if(first + 1, siblings.end(), starts_group);
  while (first != siblings.begin() && !starts_group(*first)) --first;
  return std::vector<HWND>(first, last);
}

// The button group of the radio button's platform group, among the dialog widget's children: one
// a group, named after the group's first control, made as its first button comes. It is not
// exclusive, so that Qt checks and unchecks nothing of its own accord.
QButtonGroup* RadioGroupOf(HWND radio, QWidget* dialog) {
  const std::vector<HWND> group = GroupOf(radio);
  const QString name = QStringLiteral("radio-group-%1").arg(group.empty() ? radio : group.front());
  if (auto* found = dialog->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly)) return found;
  auto* made = new QButtonGroup(dialog);
  made->setObjectName(name);
  made->setExclusive(false);
  return made;
}

// An arrow key on a button moves to the next (or previous) button of its group that takes input,
// round the group; an automatic radio button is clicked as it is reached, as the old dialogs did.
// From a radio button the arrows go round the group's radio buttons only, as they do in any
// desktop dialog: past the last one to the first, never on to a push button or check box that the
// template counts in the group.
bool MoveInGroup(HWND control, bool forward) {
  std::vector<HWND> group = GroupOf(control);
  if (!forward) std::reverse(group.begin(), group.end());
  const auto at = std::find(group.begin(), group.end(), control);
  if (at == group.end()) return false;
  std::rotate(group.begin(), at, group.end());
  const bool from_radio = platform::DescribeWindow(control)->kind == WindowKind::kRadio;
  for (auto next = group.begin() + 1; next != group.end(); ++next) {
    const auto info = platform::DescribeWindow(*next);
    if (!info || !platform::IsButtonKind(info->kind) || !IsWindowEnabled(*next) || !IsWindowVisible(*next)) continue;
    if (from_radio && info->kind != WindowKind::kRadio) continue;
    const bool click = info->kind == WindowKind::kRadio && (info->style & platform::kStyleAuto) != 0;
    return click ? input::Click(*next) : input::SetFocus(*next);
  }
  return false;
}

// A radio group is one tab stop, on its checked button, or on its first one that takes input when
// none is checked; its other buttons are reached with the arrow keys.
void UpdateGroupTabStop(WindowView& view, HWND radio) {
  std::vector<HWND> radios;
  for (const HWND control : GroupOf(radio)) {
    const auto info = platform::DescribeWindow(control);
    if (info && info->kind == WindowKind::kRadio) radios.push_back(control);
  }
  const auto takes_input = [](HWND control) { return IsWindowEnabled(control) && IsWindowVisible(control); };
  auto stop = std::find_if(radios.begin(), radios.end(),
                           [](HWND control) { return platform::DescribeWindow(control)->checked != 0; });
  if (stop == radios.end()) stop = std::find_if(radios.begin(), radios.end(), takes_input);
  for (auto control = radios.begin(); control != radios.end(); ++control) {
    if (QWidget* widget = view.WidgetOf(*control)) {
      widget->setFocusPolicy(control == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
  }
}

// Check boxes and radio buttons.
template <class Base>
class Button final : public Forwarding<Base>, public ControlMirror {
 public:
  Button(WindowView& view, HWND handle, QWidget* parent) : Forwarding<Base>(view, handle, parent) {
    this->setCheckable(true);
  }

  ShownState Read() const override {
    ShownState state;
    state.caption = WithoutChosenMnemonic(this, this->text());
    state.checked = this->isChecked() ? 1 : 0;
    return state;
  }
  void Show(const ShownState& state) override {
    const QString caption = WithChosenMnemonic(this, state.caption);
    if (this->text() != caption) this->setText(caption);
    if (this->isChecked() != (state.checked != 0)) this->setChecked(state.checked != 0);
    if constexpr (std::is_same_v<Base, QRadioButton>) UpdateGroupTabStop(this->view_, this->handle_);
  }
  // A caption that the screen's font makes wider than the template's box runs on past it rather
  // than lose its end.
  QRect Fitted(const QRect& place) const override {
    constexpr bool kRadio = std::is_same_v<Base, QRadioButton>;
    const QStyle* style = this->style();
    const int indicator =
        style->pixelMetric(kRadio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, this);
    const int spacing = style->pixelMetric(
        kRadio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    QString shown = this->text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    const int needed = indicator + spacing + QFontMetrics(this->font()).horizontalAdvance(shown) + 2;
    QRect fitted = place;
    fitted.setWidth(std::max(place.width(), needed));
    return fitted;
  }

 protected:
  // A click, the space bar or a mnemonic: the platform clicks the button, which checks, unchecks
  // or leaves it as its kind says.
  void nextCheckState() override {
    input::Click(this->handle_);
    this->view_.Refresh(this->handle_);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Right) {
      MoveInGroup(this->handle_, key == Qt::Key_Down || key == Qt::Key_Right);
      event->accept();
      return;
    }
    Base::keyPressEvent(event);
  }
};

class PushButton final : public Forwarding<QPushButton>, public ControlMirror {
 public:
  using Forwarding::Forwarding;
  ShownState Read() const override { return ShownState{.caption = WithoutChosenMnemonic(this, text())}; }
  void Show(const ShownState& state) override {
    const QString caption = WithChosenMnemonic(this, state.caption);
    if (text() != caption) setText(caption);
  }

 protected:
  void nextCheckState() override {
    input::Click(handle_);
    view_.Refresh(handle_);
  }
};

// Static text. A caption that the template gives one line wraps no words: it runs past its box
// when the screen's font needs more room than the template's did, rather than lose its end.
class Caption final : public QLabel, public ControlMirror {
 public:
  Caption(WindowView& view, QWidget* parent) : QLabel(parent), view_(view) {}
  ShownState Read() const override { return ShownState{.caption = WithoutChosenMnemonic(this, text())}; }
  void Show(const ShownState& state) override {
    const QString caption = WithChosenMnemonic(this, state.caption);
    if (text() != caption) setText(caption);
  }
  QRect Fitted(const QRect& place) const override {
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + 2 * margin() + 1;
    if (place.height() >= 2 * metrics.height() || width <= place.width()) return place;
    QRect fitted = place;
    const int grown = width - place.width();
    if ((alignment() & Qt::AlignRight) != 0) {
      fitted.setLeft(place.left() - grown);
    } else if ((alignment() & Qt::AlignHCenter) != 0) {
      fitted.adjust(-grown / 2, 0, grown - grown / 2, 0);
    } else {
      fitted.setWidth(width);
    }
    return fitted;
  }

 protected:
  // The mnemonic moves the focus to the buddy; where Qt's focus is there already (a page brought
  // up puts it on its first control, and leaves the platform's where it was), Qt moves nothing,
  // and the platform's focus is moved by hand.
  bool event(QEvent* event) override {
    QWidget* field = buddy();
    if (event->type() == QEvent::Shortcut && field != nullptr && field->hasFocus()) {
      view_.FocusIn(view_.WindowOf(field), Qt::ShortcutFocusReason);
      return true;
    }
    return QLabel::event(event);
  }

 private:
  WindowView& view_;
};

class Group final : public QGroupBox, public ControlMirror {
 public:
  explicit Group(QWidget* parent) : QGroupBox(parent) {}
  ShownState Read() const override { return ShownState{.caption = title()}; }
  void Show(const ShownState& state) override {
    if (title() != state.caption) setTitle(state.caption);
  }
};

class Picture final : public QLabel, public ControlMirror {
 public:
  explicit Picture(QWidget* parent) : QLabel(parent) {}
  ShownState Read() const override { return {}; }
  void Show(const ShownState&) override {}
};

// The platform's icon image as a pixmap; an empty one for an icon that was not loaded.
QPixmap IconPixmap(HICON icon, const DialogScale& scale) {
  const std::optional<platform::IconImage> image = platform::GetIconImage(icon);
  if (!image || image->width <= 0 || image->height <= 0) return {};
  QImage picture(image->width, image->height, QImage::Format_ARGB32);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      picture.setPixel(x, y, image->pixels[static_cast<std::size_t>(y * image->width + x)]);
    }
  }
  // Drawn at the icon's own size, grown with the dialog only by whole steps so that it stays sharp.
  const int factor = std::max(1, scale.MapX(image->width) / image->width);
  return QPixmap::fromImage(picture.scaled(image->width * factor, image->height * factor));
}

// The keys of an edit control, as the platform's gestures on the tree's text and selection.
// Returns false for a key that the edit does not take (it goes on to the dialog).
bool ForwardEditKey(HWND edit, QKeyEvent* event, bool multiline) {
  const std::optional<WindowInfo> info = platform::DescribeWindow(edit);
  if (!info) return true;
  const std::string& text = info->text;
  const int start = info->selection_start;
  const int end = info->selection_end;
  const auto previous = [&text](int at) {
    if (at >= 2 && text.compare(static_cast<std::size_t>(at - 2), 2, "\r\n") == 0) return at - 2;
    do --at;
    while (at > 0 && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80);
    return std::max(at, 0);
  };
  const auto next = [&text](int at) {
    const int length = static_cast<int>(text.size());
    if (text.compare(static_cast<std::size_t>(at), 2, "\r\n") == 0) return at + 2;
    do ++at;
    while (at < length && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80);
    return std::min(at, length);
  };
  const auto line_start = [&text](int at) {
    const std::size_t found = text.rfind("\r\n", static_cast<std::size_t>(std::max(at - 2, 0)));
    return found == std::string::npos || static_cast<int>(found) + 2 > at ? 0 : static_cast<int>(found) + 2;
  };
  const auto line_end = [&text](int at) {
    const std::size_t found = text.find("\r\n", static_cast<std::size_t>(at));
    return found == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(found);
  };

  if (event->matches(QKeySequence::Paste)) {
    const QString pasted = QApplication::clipboard()->text();
    input::PasteText(edit, pasted.toUtf8().toStdString());
    return true;
  }
  if (event->matches(QKeySequence::Copy)) {
    if (start != end && (info->style & platform::kStylePassword) == 0) {
      QApplication::clipboard()->setText(ShownText(
          text.substr(static_cast<std::size_t>(std::min(start, end)), static_cast<std::size_t>(std::abs(end - start))),
          multiline));
    }
    return true;
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
      input::TypeKeys(edit, "\b");
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Only an edit that takes Enter makes a new line of it; elsewhere Enter is the dialog's (its
      // default button), as the old dialogs had it.
      const uint32_t takes_enter = platform::kStyleMultiline | platform::kStyleWantReturn;
      if ((info->style & takes_enter) != takes_enter) return false;
      input::TypeKeys(edit, "\n");
      return true;
    }
    case Qt::Key_Delete:
      if (start == end) {
        if (end >= static_cast<int>(text.size())) return true;
        input::PlaceCaret(edit, next(end));
      }
      input::TypeKeys(edit, "\b");
      return true;
    case Qt::Key_Left:
      input::PlaceCaret(edit, start != end ? std::min(start, end) : previous(end));
      return true;
    case Qt::Key_Right:
      input::PlaceCaret(edit, start != end ? std::max(start, end) : next(end));
      return true;
    case Qt::Key_Home:
      input::PlaceCaret(edit, multiline ? line_start(end) : 0);
      return true;
    case Qt::Key_End:
      input::PlaceCaret(edit, multiline ? line_end(end) : -1);
      return true;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F1:
      return false;
    default:
      break;
  }
  if ((event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) return true;
  const QByteArray keys = event->text().toUtf8();
  if (!keys.isEmpty()) input::TypeKeys(edit, std::string_view(keys.constData(), static_cast<std::size_t>(keys.size())));
  return true;
}

// Text typed through an input method arrives as its committed string.
void ForwardCommittedText(HWND edit, QInputMethodEvent* event) {
  const QByteArray keys = event->commitString().toUtf8();
  if (!keys.isEmpty()) input::TypeKeys(edit, std::string_view(keys.constData(), static_cast<std::size_t>(keys.size())));
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// What Qt's editing made of an edit's widget, handed to the platform as the user's gestures: the
// stretch of text that changed is selected and typed over (a deletion is a backspace on it), so
// that the platform's rules decide what the control takes (its limit, its kind, whole characters);
// then, when the control holds what the widget shows, the widget's selection is selected.
void ForwardWidgetEdits(HWND edit, const QString& shown, int selection_start, int selection_end, bool multiline) {
  std::optional<WindowInfo> info = platform::DescribeWindow(edit);
  if (!info) return;
  const QString held = ShownText(info->text, multiline);
  if (shown != held) {
    qsizetype prefix = 0;
    while (prefix < held.size() && prefix < shown.size() && held[prefix] == shown[prefix]) ++prefix;
    if (prefix > 0 && held[prefix - 1].isHighSurrogate()) --prefix;
    qsizetype suffix = 0;
    while (suffix < held.size() - prefix && suffix < shown.size() - prefix &&
           held[held.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
      ++suffix;
    }
    if (suffix > 0 && held[held.size() - suffix].isLowSurrogate()) --suffix;
    const QString typed = shown.mid(prefix, shown.size() - suffix - prefix);
    input::SelectText(edit, TreeIndex(info->text, static_cast<int>(prefix), multiline),
                      TreeIndex(info->text, static_cast<int>(held.size() - suffix), multiline));
    input::TypeKeys(edit, typed.isEmpty() ? std::string("\b") : Utf8(typed));
    info = platform::DescribeWindow(edit);
    if (!info || ShownText(info->text, multiline) != shown) return;
  }
  input::SelectText(edit, TreeIndex(info->text, selection_start, multiline),
                    TreeIndex(info->text, selection_end, multiline));
}

// An edit control's widget. Qt edits the text as a desktop user expects (selection by mouse and
// keys, Ctrl+A, undo and redo, cut and copy, input methods), and each change goes to the platform
// as gestures (ForwardWidgetEdits); a paste goes as the platform's paste over the selection, and
// Enter is the platform's. The widget then shows what the platform holds. A password edit shows
// only its mask, so every key of it goes to the platform as the gesture it is (ForwardEditKey).
template <class Base, bool kMultiline>
class Edit : public Forwarding<Base>, public ControlMirror {
 public:
  Edit(WindowView& view, HWND handle, QWidget* parent) : Forwarding<Base>(view, handle, parent) {
    this->setAcceptDrops(false);
    this->setContextMenuPolicy(Qt::NoContextMenu);
  }

 protected:
  // The place in the shown text under a point of the widget.
  virtual int ShownPositionAt(const QPoint& point) = 0;
  // The widget's own text and selection, as Qt's editing left them.
  virtual QString WidgetText() const = 0;
  virtual std::pair<int, int> WidgetSelection() const = 0;

  bool Masked() const {
    const std::optional<WindowInfo> info = platform::DescribeWindow(this->handle_);
    return info && (info->style & platform::kStylePassword) != 0;
  }

  void keyPressEvent(QKeyEvent* event) override {
    const std::optional<WindowInfo> info = platform::DescribeWindow(this->handle_);
    if (!info) return;
    // The key as the platform's edit control takes it; one it does not take goes on to the dialog.
    const auto forward = [&] {
      if (!ForwardEditKey(this->handle_, event, kMultiline)) {
        event->ignore();
        return;
      }
      event->accept();
      this->view_.Refresh(this->handle_);
    };
    if (Masked()) {
      forward();
      return;
    }
    if (event->matches(QKeySequence::Paste)) {
      input::PasteOverSelection(this->handle_, Utf8(QApplication::clipboard()->text()));
      event->accept();
      this->view_.Refresh(this->handle_);
      return;
    }
    const uint32_t takes_enter = platform::kStyleMultiline | platform::kStyleWantReturn;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (info->style & takes_enter) == takes_enter) {
      // A new line as Qt's editing makes it, so that undo takes it back.
      WithQtsEditing([&] { Base::keyPressEvent(event); });
      return;
    }
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_F1:
        // Enter is the edit's only where it takes Enter, else the dialog's, as are the others.
        forward();
        return;
      default:
        break;
    }
    WithQtsEditing([&] { Base::keyPressEvent(event); });
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (Masked()) {
      ForwardCommittedText(this->handle_, event);
      this->view_.Refresh(this->handle_);
      return;
    }
    WithQtsEditing([&] { Base::inputMethodEvent(event); });
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (Masked()) {
      if (event->button() == Qt::LeftButton) {
        const std::optional<WindowInfo> info = platform::DescribeWindow(this->handle_);
        const int shown = ShownPositionAt(event->position().toPoint());
        if (info) input::PlaceCaret(this->handle_, TreeIndex(info->text, shown, kMultiline));
        this->view_.Refresh(this->handle_);
      }
      event->accept();
      return;
    }
    WithQtsEditing([&] { Base::mousePressEvent(event); });
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (Masked()) return event->accept();
    WithQtsEditing([&] { Base::mouseMoveEvent(event); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (Masked()) return event->accept();
    WithQtsEditing([&] { Base::mouseReleaseEvent(event); });
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (Masked()) return event->accept();
    WithQtsEditing([&] { Base::mouseDoubleClickEvent(event); });
  }

 private:
  // Lets Qt handle the event, then hands what it changed to the platform; the widget leads the
  // tree meanwhile.
  template <class Handle>
  void WithQtsEditing(Handle&& handle) {
    const WindowView::Leading leading(this->view_, this->handle_);
    handle();
    const auto [start, end] = WidgetSelection();
    ForwardWidgetEdits(this->handle_, WidgetText(), start, end, kMultiline);
  }
};

class LineEdit final : public Edit<QLineEdit, false> {
 public:
  using Edit::Edit;

  ShownState Read() const override {
    ShownState state;
    state.text = text();
    const auto [start, end] = WidgetSelection();
    state.selection_start = start;
    state.selection_end = end;
    state.limit = property("limit").toInt();
    return state;
  }
  void Show(const ShownState& state) override {
    if (text() != state.text) setText(state.text);
    const ShownState shown = Read();
    if (shown.selection_start != state.selection_start || shown.selection_end != state.selection_end) {
      if (state.selection_start == state.selection_end) {
        deselect();
        setCursorPosition(state.selection_end);
      } else {
        setSelection(state.selection_start, state.selection_end - state.selection_start);
      }
    }
    // The limit binds the user's typing, which the platform checks; the widget only keeps it.
    setProperty("limit", state.limit);
  }

 protected:
  int ShownPositionAt(const QPoint& point) override { return cursorPositionAt(point); }
  QString WidgetText() const override { return text(); }
  std::pair<int, int> WidgetSelection() const override {
    const int cursor = cursorPosition();
    if (!hasSelectedText()) return {cursor, cursor};
    const int anchor = selectionStart() == cursor ? selectionEnd() : selectionStart();
    return {std::min(anchor, cursor), std::max(anchor, cursor)};
  }
};

class TextEdit final : public Edit<QPlainTextEdit, true> {
 public:
  TextEdit(WindowView& view, HWND handle, QWidget* parent) : Edit(view, handle, parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
  }

  ShownState Read() const override {
    ShownState state;
    state.text = toPlainText();
    const auto [start, end] = WidgetSelection();
    state.selection_start = start;
    state.selection_end = end;
    state.limit = property("limit").toInt();
    return state;
  }
  void Show(const ShownState& state) override {
    if (toPlainText() != state.text) setPlainText(state.text);
    const ShownState shown = Read();
    if (shown.selection_start != state.selection_start || shown.selection_end != state.selection_end) {
      QTextCursor cursor(document());
      cursor.setPosition(state.selection_start);
      cursor.setPosition(state.selection_end, QTextCursor::KeepAnchor);
      setTextCursor(cursor);
    }
    setProperty("limit", state.limit);
  }

 protected:
  int ShownPositionAt(const QPoint& point) override { return cursorForPosition(point).position(); }
  QString WidgetText() const override { return toPlainText(); }
  std::pair<int, int> WidgetSelection() const override {
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
  }
};

class ComboBox final : public Forwarding<QComboBox>, public ControlMirror {
 public:
  ComboBox(WindowView& view, HWND handle, QWidget* parent) : Forwarding(view, handle, parent) {
    // A choice the user makes in the list (mouse, keys or wheel) goes to the platform; the list
    // shows the platform's selection afterwards, whatever Qt selected meanwhile.
    connect(this, &QComboBox::activated, this, [this](int index) {
      input::ChooseListItem(handle_, index);
      view_.Refresh(handle_);
    });
  }

  ShownState Read() const override {
    ShownState state;
    for (int i = 0; i < count(); ++i) state.items.append(itemText(i));
    state.selection = currentIndex();
    return state;
  }
  void Show(const ShownState& state) override {
    if (Read().items != state.items) {
      clear();
      addItems(state.items);
    }
    if (currentIndex() != state.selection) setCurrentIndex(state.selection);
  }
  QRect Fitted(const QRect& place) const override {
    return QRect(place.topLeft(), QSize(place.width(), FieldHeight()));
  }
  int FieldHeight() const { return sizeHint().height(); }

  void showPopup() override {
    const QPointer<ComboBox> alive(this);
    if (!input::OpenDropDown(handle_) || alive == nullptr || !isEnabled() || !isVisible()) return;
    QComboBox::showPopup();
  }
};

// The two arrows of a spin control. The user's input has no gesture for them: they show the
// position and take no clicks.
class Spin final : public QWidget, public ControlMirror {
 public:
  explicit Spin(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
      auto* button = new QToolButton(this);
      button->setArrowType(arrow);
      button->setFocusPolicy(Qt::NoFocus);
      button->setAttribute(Qt::WA_TransparentForMouseEvents);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(button);
    }
  }
  ShownState Read() const override { return ShownState{.spin_position = property("position").toInt()}; }
  void Show(const ShownState& state) override {
    setProperty("position", state.spin_position);
    setToolTip(QString::number(state.spin_position));
  }
};

Qt::Alignment StaticAlignment(uint32_t style) {
  if ((style & platform::kStyleRight) != 0) return Qt::AlignRight | Qt::AlignTop;
  if ((style & platform::kStyleCenter) != 0) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* MakeKindWidget(WindowView& view, const WindowInfo& info, const DialogScale& scale, QWidget* parent) {
  const uint32_t style = info.style;
  switch (info.kind) {
    case WindowKind::kPush: {
      auto* button = new PushButton(view, info.handle, parent);
      // Enter on the button presses it.
      button->setAutoDefault(true);
      button->setDefault((style & platform::kStyleDefault) != 0);
      return button;
    }
    case WindowKind::kCheckbox:
      return new Button<QCheckBox>(view, info.handle, parent);
    case WindowKind::kRadio: {
      auto* radio = new Button<QRadioButton>(view, info.handle, parent);
      // A radio button to assistive technology, in a group of its platform group's buttons that
      // checks nothing itself: the platform checks the group's buttons.
      RadioGroupOf(info.handle, parent)->addButton(radio);
      return radio;
    }
    case WindowKind::kGroupBox:
      return new Group(parent);
    case WindowKind::kStatic: {
      auto* label = new Caption(view, parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(StaticAlignment(style));
      label->setWordWrap(scale.Map(info.rect).height() >= 2 * QFontMetrics(scale.font()).height());
      return label;
    }
    case WindowKind::kIcon: {
      auto* picture = new Picture(parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setPixmap(IconPixmap(info.icon_handle, scale));
      return picture;
    }
    case WindowKind::kEdit: {
      if ((style & platform::kStyleMultiline) != 0) {
        auto* edit = new TextEdit(view, info.handle, parent);
        edit->setReadOnly((style & platform::kStyleReadOnly) != 0);
        edit->setVerticalScrollBarPolicy((style & platform::kStyleVScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAsNeeded);
        edit->setFrameShape((style & platform::kStyleBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
        if (!info.tab_stops.empty()) edit->setTabStopDistance(scale.UnitsToX(info.tab_stops.front()));
        return edit;
      }
      auto* edit = new LineEdit(view, info.handle, parent);
      // The tree holds a password's mask; the echo mode makes it a password field to assistive
      // technology as well.
      if ((style & platform::kStylePassword) != 0) edit->setEchoMode(QLineEdit::Password);
      edit->setReadOnly((style & platform::kStyleReadOnly) != 0);
      edit->setFrame((style & platform::kStyleBorder) != 0);
      return edit;
    }
    case WindowKind::kCombo: {
      auto* combo = new ComboBox(view, info.handle, parent);
      // The template's height holds the dropped-down list as well.
      const int item_height = std::max(1, QFontMetrics(scale.font()).height());
      combo->setMaxVisibleItems(std::max(1, (scale.Map(info.rect).height() - combo->FieldHeight()) / item_height));
      return combo;
    }
    case WindowKind::kSpin:
      return new Spin(parent);
    case WindowKind::kDialog:
    case WindowKind::kSheet:
      break;
  }
  return nullptr;
}

}  // namespace

QWidget* MakeControlWidget(WindowView& view, const WindowInfo& info, const DialogScale& scale, QWidget* parent) {
  QWidget* widget = MakeKindWidget(view, info, scale, parent);
  if (widget == nullptr) return nullptr;
  const bool focusable =
      platform::IsButtonKind(info.kind) || info.kind == WindowKind::kEdit || info.kind == WindowKind::kCombo;
  // Every control that takes input is a tab stop, also where its template gives it none, so that
  // the keyboard reaches every setting; radio groups narrow theirs to one button (UpdateGroupTabStop).
  widget->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
  widget->setObjectName(QStringLiteral("control-%1").arg(info.id));
  return widget;
}

void SetChosenMnemonic(QWidget* widget, int place) { widget->setProperty("mnemonic", place); }

QString WithChosenMnemonic(const QWidget* widget, const QString& caption) {
  const QVariant place = widget->property("mnemonic");
  if (!place.isValid() || place.toInt() < 0 || place.toInt() >= caption.size()) return caption;
  return QString(caption).insert(place.toInt(), u'&');
}

QString WithoutChosenMnemonic(const QWidget* widget, const QString& shown) {
  const QVariant place = widget->property("mnemonic");
  if (!place.isValid() || place.toInt() < 0 || place.toInt() >= shown.size() || shown[place.toInt()] != u'&') {
    return shown;
  }
  return QString(shown).remove(place.toInt(), 1);
}

std::vector<int> ChooseMnemonics(const std::vector<QString>& captions, const QString& taken) {
  QString used = taken.toLower();
  // A caption's own mnemonic letter.
  for (const QString& caption : captions) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != u'&') continue;
      if (caption[i + 1] != u'&') used += caption[i + 1].toLower();
      ++i;
    }
  }
  std::vector<int> places;
  for (const QString& caption : captions) {
    int place = -1;
    if (!caption.contains(u'&')) {
      const auto free_letter = [&](qsizetype i) {
        return caption[i].isLetterOrNumber() && !used.contains(caption[i].toLower());
      };
      for (qsizetype i = 0; i < caption.size() && place < 0; ++i) {
        if ((i == 0 || !caption[i - 1].isLetterOrNumber()) && free_letter(i)) place = static_cast<int>(i);
      }
      for (qsizetype i = 0; i < caption.size() && place < 0; ++i) {
        if (free_letter(i)) place = static_cast<int>(i);
      }
      if (place >= 0) used += caption[place].toLower();
    }
    places.push_back(place);
  }
  return places;
}

bool HasMnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return true;
    ++i;
  }
  return false;
}

}  // namespace gui
