// SPDX-License-Identifier: Apache-2.0
// A check of the view: after every announcement of the window tree, it compares every mirrored
// window's widget with what the tree holds (what it shows, enabled, visible, place, focus) and every
// control of a mirrored dialog with its widget, and keeps a line for each difference it finds. A
// widget that leads the tree for the moment (WindowView::Leading) is not compared while it does. It
// observes the tree after the view, so it sees each change once the view has mirrored it.
#pragma once

#include <string>
#include <vector>

#include "gui/window_view.h"
#include "platform/window_observer.h"

namespace gui {

class ViewTester final : public platform::WindowObserver {
 public:
  explicit ViewTester(const WindowView& view);
  ~ViewTester() override;
  ViewTester(const ViewTester&) = delete;
  ViewTester& operator=(const ViewTester&) = delete;

  // Compares now; returns the differences found, each naming the window and the field.
  std::vector<std::string> Compare() const;
  // Every difference found after an announcement since the tester was made, with the announcement.
  const std::vector<std::string>& differences() const { return differences_; }
  int announcements() const { return announcements_; }

  void OnWindowChanged(HWND window, platform::WindowChange change) override;

 private:
  // Compares every widget; the focus of `focus_of` only, or of every window.
  std::vector<std::string> Compare(HWND focus_of, bool every_focus) const;

  const WindowView& view_;
  std::vector<std::string> differences_;
  int announcements_ = 0;
};

}  // namespace gui
