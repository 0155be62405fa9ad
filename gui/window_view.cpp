// SPDX-License-Identifier: Apache-2.0
#include "gui/window_view.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "gui/control_captions.h"
#include "gui/control_widgets.h"
#include "gui/tab_order.h"
#include "platform/dialog.h"
#include "platform/user_input.h"
#include "platform/window_kind.h"
#include "platform/window_tree.h"

namespace gui {
namespace {

using platform::WindowChange;
using platform::WindowInfo;
using platform::WindowKind;

// Focus changes that come of the user's mouse, keys and shortcuts. A window that the user
// activates gives the focus back to the control that had it last, or first to its first control,
// as the old dialogs did; a window that goes inactive, or a popup that opens, keeps the control's
// focus for when it comes back.
bool IsUsersReason(Qt::FocusReason reason, bool gaining) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason ||
         (gaining && reason == Qt::ActiveWindowFocusReason);
}

// The height of a list's closed field, in dialog units, as the old dialogs drew it.
constexpr int kClosedListUnits = 14;

bool TakesFocus(WindowKind kind) {
  return platform::IsButtonKind(kind) || kind == WindowKind::kEdit || kind == WindowKind::kCombo;
}

}  // namespace

WindowView::WindowView() : listeners_(std::make_shared<Subscription::Table>()) { platform::AddWindowObserver(this); }

WindowView::~WindowView() { platform::RemoveWindowObserver(this); }

QWidget* WindowView::Mirror(HWND dialog, QWidget* parent) {
  const std::optional<WindowInfo> info = platform::DescribeWindow(dialog);
  if (!info || info->kind != WindowKind::kDialog) return nullptr;
  const QuietFocus quiet(*this);
  scales_[dialog] = std::make_unique<DialogScale>(info->font_name, info->font_size);
  QWidget* widget = MakeWidget(dialog, dialog, parent);

  // Group boxes lie beneath the controls they frame, whatever their place in the template.
  std::vector<QWidget*> controls;
  for (const HWND child : platform::ChildWindows(dialog)) {
    if (QWidget* control = MakeWidget(child, dialog, widget)) controls.push_back(control);
  }
  for (QWidget* control : controls) {
    if (WindowOf(control) != 0 && platform::DescribeWindow(WindowOf(control))->kind == WindowKind::kGroupBox) {
      control->lower();
    }
  }
  // Each field's caption, by where it stands: its mnemonic moves the focus to the field, and screen
  // readers name the field by it.
  std::vector<WindowInfo> infos;
  for (QWidget* control : controls) infos.push_back(*platform::DescribeWindow(WindowOf(control)));
  const std::map<HWND, HWND> captions = FieldCaptions(infos);
  ChooseMnemonicsFor(controls, captions);
  LabelFields(dialog, widget, infos, captions);
  // Tab goes through the controls as they stand on the screen.
  const platform::DialogBaseUnits units = platform::BaseUnitsForFont(info->font_size > 0 ? info->font_size : 8);
  const std::vector<HWND> order = TabOrder(infos, units.height * kClosedListUnits / 8);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(WidgetOf(order[i - 1]), WidgetOf(order[i]));
  // A caption's mnemonic of its own, on a static that names no field by its place, moves the focus
  // to the next control that takes it, as the old dialogs did.
  for (auto label = controls.begin(); label != controls.end(); ++label) {
    auto* caption = qobject_cast<QLabel*>(*label);
    if (caption == nullptr || caption->buddy() != nullptr || !HasMnemonic(caption->text())) continue;
    const auto buddy = std::find_if(label + 1, controls.end(), [this](QWidget* control) {
      const std::optional<WindowInfo> control_info = platform::DescribeWindow(WindowOf(control));
      return control_info && TakesFocus(control_info->kind);
    });
    if (buddy != controls.end()) caption->setBuddy(*buddy);
  }
  return widget;
}

void WindowView::LabelFields(HWND dialog, QWidget* dialog_widget, const std::vector<WindowInfo>& controls,
                             const std::map<HWND, HWND>& captions) {
  for (const WindowInfo& field : controls) {
    if (field.kind != WindowKind::kEdit && field.kind != WindowKind::kCombo) continue;
    QWidget* field_widget = WidgetOf(field.handle);
    const auto caption = captions.find(field.handle);
    if (caption != captions.end()) {
      auto* label = qobject_cast<QLabel*>(WidgetOf(caption->second));
      label->setBuddy(field_widget);
      field_widget->setAccessibleName(SpokenCaption(MirrorOf(label)->Read().caption));
      continue;
    }
    // A field that no static names: the caption the view was told of, on a label that never shows.
    const QString spoken = field_captions_ ? field_captions_(dialog, field.id) : QString();
    if (spoken.isEmpty()) continue;
    auto* unseen = new QLabel(spoken, dialog_widget);
    unseen->setObjectName(QStringLiteral("spoken-caption-%1").arg(field.id));
    unseen->hide();
    unseen->setBuddy(field_widget);
    field_widget->setAccessibleName(spoken);
  }
}

void WindowView::ChooseMnemonicsFor(const std::vector<QWidget*>& controls, const std::map<HWND, HWND>& captions) {
  std::set<HWND> naming;
  for (const auto& [field, caption] : captions) naming.insert(caption);
  // Buttons, and the statics that name a field (their mnemonic moves the focus there).
  std::vector<QWidget*> named;
  std::vector<QString> texts;
  for (QWidget* control : controls) {
    const std::optional<WindowInfo> info = platform::DescribeWindow(WindowOf(control));
    if (!info || (!platform::IsButtonKind(info->kind) && naming.count(info->handle) == 0)) continue;
    // A control that the page hides as it opens is one this model lacks: it takes no letter.
    const QString caption = QString::fromStdString(info->caption);
    if (caption.trimmed().isEmpty() || !info->visible) continue;
    named.push_back(control);
    texts.push_back(caption);
  }
  const std::vector<int> places = ChooseMnemonics(texts, taken_mnemonics_);
  for (std::size_t i = 0; i < named.size(); ++i) {
    SetChosenMnemonic(named[i], places[i]);
    Sync(WindowOf(named[i]));
  }
}

QWidget* WindowView::MakeWidget(HWND window, HWND dialog, QWidget* parent) {
  const std::optional<WindowInfo> info = platform::DescribeWindow(window);
  if (!info) return nullptr;
  const DialogScale& scale = *scales_.at(dialog);
  QWidget* widget = nullptr;
  if (window == dialog) {
    widget = new QWidget(parent);
    widget->setFont(scale.font());
    widget->setObjectName(QStringLiteral("dialog"));
  } else {
    widget = MakeControlWidget(*this, *info, scale, parent);
  }
  if (widget == nullptr) return nullptr;
  entries_[window] = Entry{widget, dialog};
  order_.push_back(window);
  Sync(window);
  return widget;
}

void WindowView::Forget(HWND dialog) {
  std::erase_if(order_, [this, dialog](HWND mirrored) {
    const auto found = entries_.find(mirrored);
    if (found == entries_.end() || found->second.dialog != dialog) return false;
    entries_.erase(found);
    return true;
  });
  scales_.erase(dialog);
}

QWidget* WindowView::WidgetOf(HWND window) const {
  const auto found = entries_.find(window);
  return found == entries_.end() ? nullptr : found->second.widget.data();
}

HWND WindowView::WindowOf(const QWidget* widget) const {
  if (widget == nullptr) return 0;
  for (const auto& [window, entry] : entries_) {
    if (entry.widget == widget) return window;
  }
  return 0;
}

std::vector<HWND> WindowView::Mirrored() const { return order_; }

const DialogScale* WindowView::ScaleOf(HWND window) const {
  const auto found = entries_.find(window);
  if (found == entries_.end()) return nullptr;
  const auto scale = scales_.find(found->second.dialog);
  return scale == scales_.end() ? nullptr : scale->second.get();
}

struct WindowView::Subscription::Table {
  std::map<int, std::shared_ptr<const Listener>> listeners;
  int next_number = 1;
};

WindowView::Subscription::Subscription(Subscription&& other) noexcept
    : table_(std::move(other.table_)), number_(std::exchange(other.number_, 0)) {}

WindowView::Subscription& WindowView::Subscription::operator=(Subscription&& other) noexcept {
  if (this == &other) return *this;
  reset();
  table_ = std::move(other.table_);
  number_ = std::exchange(other.number_, 0);
  return *this;
}

void WindowView::Subscription::reset() {
  if (const std::shared_ptr<Table> table = table_.lock()) table->listeners.erase(number_);
  table_.reset();
  number_ = 0;
}

WindowView::Subscription WindowView::Subscribe(Listener listener) {
  const int number = listeners_->next_number++;
  listeners_->listeners.emplace(number, std::make_shared<const Listener>(std::move(listener)));
  return Subscription(listeners_, number);
}

bool WindowView::ForwardsFocus(Qt::FocusReason reason, bool gaining) const {
  return quiet_ == 0 && IsUsersReason(reason, gaining);
}

void WindowView::FocusIn(HWND control, Qt::FocusReason reason) {
  if (!ForwardsFocus(reason, true)) return;
  platform::input::SetFocus(control);
}

void WindowView::FocusOut(HWND control, Qt::FocusReason reason) {
  if (!ForwardsFocus(reason, false)) return;
  // A control that gains the focus takes it from this one itself.
  if (WindowOf(QApplication::focusWidget()) != 0) return;
  platform::input::KillFocus(control);
}

void WindowView::Refresh(HWND control) {
  if (entries_.count(control) != 0) Sync(control);
}

void WindowView::Sync(HWND window) {
  if (Leads(window)) return;
  const auto found = entries_.find(window);
  if (found == entries_.end() || found->second.widget == nullptr) return;
  const std::optional<WindowInfo> info = platform::DescribeWindow(window);
  if (!info) return;
  const QuietFocus quiet(*this);
  QWidget* widget = found->second.widget;
  if (widget->testAttribute(Qt::WA_Disabled) == info->enabled) {
    widget->setEnabled(info->enabled);
  }
  if (info->kind == WindowKind::kDialog) {
    // Where a dialog stands, and whether it shows, is its container's: a page's tab, a dialog box.
    const QRect rect = scales_.at(window)->Map(info->rect);
    if (widget->size() != rect.size()) widget->setFixedSize(rect.size());
    return;
  }
  ControlMirror* mirror = MirrorOf(widget);
  mirror->Show(StateOf(*info));
  const QRect geometry = ShownGeometry(*info, *scales_.at(found->second.dialog), *mirror);
  if (widget->geometry() != geometry) widget->setGeometry(geometry);
  if (widget->isHidden() == info->visible) widget->setVisible(info->visible);
  // The focus follows the platform's; where the platform's focus goes to no control, Qt's stays
  // where it is.
  if (info->focused && widget->window()->focusWidget() != widget) widget->setFocus(Qt::OtherFocusReason);
}

void WindowView::OnWindowChanged(HWND window, WindowChange change) {
  switch (change) {
    case WindowChange::kCreated: {
      // A control made later inside a mirrored dialog (a spin control beside its field).
      const HWND parent = GetParent(window);
      const auto dialog = entries_.find(parent);
      if (dialog != entries_.end() && dialog->second.dialog == parent && dialog->second.widget != nullptr) {
        if (QWidget* widget = MakeWidget(window, parent, dialog->second.widget)) widget->show();
      }
      break;
    }
    case WindowChange::kDestroyed: {
      const auto found = entries_.find(window);
      if (found == entries_.end()) break;
      // The widget may be the one whose event brought the destruction about: it goes once that
      // event is done.
      if (QWidget* widget = found->second.widget) {
        const QuietFocus quiet(*this);
        widget->hide();
        widget->deleteLater();
      }
      entries_.erase(found);
      std::erase(order_, window);
      scales_.erase(window);
      break;
    }
    default:
      Sync(window);
      break;
  }
  // The listeners subscribed now, each told only while it is still subscribed: one may end its own
  // subscription or another's, and then lives on only until its call returns.
  std::vector<int> numbers;
  for (const auto& [number, listener] : listeners_->listeners) numbers.push_back(number);
  for (const int number : numbers) {
    const auto found = listeners_->listeners.find(number);
    if (found == listeners_->listeners.end()) continue;
    const std::shared_ptr<const Listener> listener = found->second;
    (*listener)(window, change);
  }
}

}  // namespace gui
