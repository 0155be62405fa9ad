// SPDX-License-Identifier: Apache-2.0
#include "gui/view_tester.h"

#include <QWidget>
#include <optional>
#include <sstream>

#include "gui/control_widgets.h"
#include "gui/shown_state.h"
#include "platform/window_kind.h"
#include "platform/window_tree.h"

namespace gui {
namespace {

using platform::WindowInfo;
using platform::WindowKind;

// Checks the widgets of a view against fresh descriptions of their windows and words each mismatch
// as a line of text. A tester observes the tree from construction to destruction, and each
// announcement runs Compare over all mirrored windows, which hands controls to CompareControl and
// CompareFocus and checks dialogs itself. The Expect overloads append to one list, which
// OnWindowChanged stores with the announcement in front. The view is held by reference and must
// outlive the tester.
std::string Named(const WindowInfo& info) {
  std::ostringstream name;
  name << platform::WindowKindName(info.kind) << " " << info.id << " (window " << info.handle << ")";
  return name.str();
}

// Adds nothing when the values are equal. Both must have the same type, and that type must have an
// output operator for std::ostream; the overloads below convert the Qt types first.
template <class Value>
void Expect(std::vector<std::string>& out, const WindowInfo& info, const char* field, const Value& shown,
            const Value& held) {
  if (shown == held) return;
  std::ostringstream line;
  line << Named(info) << ": " << field << " shows " << shown << ", the tree holds " << held;
  out.push_back(line.str());
}

void Expect(std::vector<std::string>& out, const WindowInfo& info, const char* field, const QString& shown,
            const QString& held) {
  Expect(out, info, field, shown.toStdString(), held.toStdString());
}

// The lists are compared as joined text, so that a mismatch prints them whole: "A4" and "Letter"
// become "A4|Letter".
void Expect(std::vector<std::string>& out, const WindowInfo& info, const char* field, const QStringList& shown,
            const QStringList& held) {
  Expect(out, info, field, shown.join(u'|').toStdString(), held.join(u'|').toStdString());
}

// Gives position and size in one string, such as "4,7 50x14", so that a rectangle can go through
// Expect like other text.
std::string RectText(const QRect& rect) {
  std::ostringstream text;
  text << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
  return text.str();
}

// Qt can only focus a widget that shows and takes input; the platform may keep the focus on a
// control that does not.
void CompareFocus(std::vector<std::string>& out, const WindowInfo& info, const QWidget& widget) {
  if (info.focused && widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus) {
    // Asks for the focus widget of the widget's own window, not the application's, so the check
    // also holds while that window is inactive.
    Expect(out, info, "focus", widget.window()->focusWidget() == &widget, true);
  }
}

void CompareControl(std::vector<std::string>& out, const WindowInfo& info, const QWidget& widget,
                    const DialogScale& scale) {
  Expect(out, info, "enabled", !widget.testAttribute(Qt::WA_Disabled), info.enabled);
  // Looks at the widget's own hidden state, not isVisible(), which is also false for a control
  // that is merely on a page behind another tab.
  Expect(out, info, "visible", !widget.isHidden(), info.visible);
  const ControlMirror* mirror = MirrorOf(&widget);
  if (mirror == nullptr) {
    out.push_back(Named(info) + ": its widget shows no control");
    return;
  }
  // The expected rectangle depends on the mirror's fitting, so this can only come after the mirror
  // is found.
  Expect(out, info, "place", RectText(widget.geometry()), RectText(ShownGeometry(info, scale, *mirror)));
  const ShownState shown = mirror->Read();
  const ShownState held = StateOf(info);
  Expect(out, info, "caption", shown.caption, held.caption);
  Expect(out, info, "check", shown.checked, held.checked);
  Expect(out, info, "text", shown.text, held.text);
  Expect(out, info, "selection start", shown.selection_start, held.selection_start);
  Expect(out, info, "selection end", shown.selection_end, held.selection_end);
  Expect(out, info, "limit", shown.limit, held.limit);
  Expect(out, info, "items", shown.items, held.items);
  Expect(out, info, "list selection", shown.selection, held.selection);
  Expect(out, info, "spin position", shown.spin_position, held.spin_position);
}

}  // namespace

ViewTester::ViewTester(const WindowView& view) : view_(view) { platform::AddWindowObserver(this); }

ViewTester::~ViewTester() { platform::RemoveWindowObserver(this); }

// With every focus compared, the window handle plays no part, so 0 will do.
std::vector<std::string> ViewTester::Compare() const { return Compare(0, true); }

std::vector<std::string> ViewTester::Compare(HWND focus_of, bool every_focus) const {
  std::vector<std::string> out;
  for (const HWND window : view_.Mirrored()) {
    if (view_.Leads(window)) continue;
    const std::optional<WindowInfo> info = platform::DescribeWindow(window);
    const QWidget* widget = view_.WidgetOf(window);
    // Without a description there is no kind or id for Named to print, so this line gives the bare
    // handle. It is tested before the widget because the later checks all read the description.
    if (!info) {
      out.push_back("window " + std::to_string(window) + " is gone, its widget is still mirrored");
      continue;
    }
    if (widget == nullptr) {
      out.push_back(Named(*info) + ": its widget is gone");
      continue;
    }
    Expect(out, *info, "enabled", !widget->testAttribute(Qt::WA_Disabled), info->enabled);
    if (info->kind != WindowKind::kDialog) {
      CompareControl(out, *info, *widget, *view_.ScaleOf(window));
      if (every_focus || window == focus_of) CompareFocus(out, *info, *widget);
      continue;
    }
    // Both rectangles start at 0,0, so only the size can differ: a dialog's position belongs to
    // the container that holds it.
    Expect(out, *info, "size", RectText(QRect(QPoint(), widget->size())),
           RectText(QRect(QPoint(), view_.ScaleOf(window)->Map(info->rect).size())));
    for (const HWND child : platform::ChildWindows(window)) {
      // The outer loop walks only windows the view already knows; this finds children in the tree
      // that never got a widget.
      if (view_.WidgetOf(child) == nullptr) out.push_back(Named(*platform::DescribeWindow(child)) + ": no widget");
    }
  }
  return out;
}

void ViewTester::OnWindowChanged(HWND window, platform::WindowChange change) {
  ++announcements_;
  // The focus moves between two windows in two announcements, the window that lost it first: only
  // the window announced has its focus mirrored already.
  const bool focus_moves = change == platform::WindowChange::kFocus;
  // A focus change calls Compare(window, false), any other change Compare(0, true). Only the focus
  // check is narrowed: the other fields are compared for all windows either way, so a change that
  // disturbs another widget shows up too.
  for (std::string& difference : Compare(focus_moves ? window : 0, !focus_moves)) {
    differences_.push_back("after change " + std::to_string(static_cast<int>(change)) + " of window " +
                           std::to_string(window) + ": " + difference);
  }
}

}  // namespace gui
