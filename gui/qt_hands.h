// SPDX-License-Identifier: Apache-2.0
// Hands that run sheet steps (host/sheet_steps.h) on the sheet window as a person at it would, with
// Qt's mouse and key events sent to the widgets as Qt Test sends them: a step's page is brought up
// by a click on its tab, a button clicked, a list opened and an entry chosen from it with the keys,
// an edit focused and typed into or pasted into, the sheet's buttons clicked. The widgets forward
// the events to the platform's user input (window_view.h), so a step does what `tarken sheet do`
// does with the same step.
#pragma once

#include <functional>
#include <memory>

#include "gui/sheet_window.h"
#include "gui/window_view.h"
#include "host/option_check_dialog.h"
#include "host/sheet_steps.h"

namespace gui {

class QtHands final : public tarken::host::SheetHands {
 public:
  QtHands(SheetWindow& window, WindowView& view) : window_(window), view_(view) {}

  bool Gesture(const tarken::host::SheetStep& step, const tarken::host::StepTarget& target) override;
  // Brings the page (or the first page) up.
  void Show(const tarken::host::SheetPage* page, bool json) override;
  // Clicks the sheet's button; a store failure it met is thrown as StoreError.
  void Press(tarken::host::StepAction button) override;

  // Answers the option-conflict dialogs that later presses open: each shows in a box over the
  // window, mirrored as the view mirrors the pages, and the answer is a click on its button there.
  void AnswerConflicts(int button) override;

  // Told just before a click on OK or Cancel closes the sheet.
  void OnClosing(std::function<void()> closing) { closing_ = std::move(closing); }
  // Told with the box of each conflict dialog, shown, just before the answer's click.
  void OnConflict(std::function<void(QWidget& box)> shown) { conflict_shown_ = std::move(shown); }

 private:
  void BringUp(const tarken::host::SheetPage& page);
  void Focus(QWidget* widget);
  bool ClickInBox(HWND dialog, HWND button);

  SheetWindow& window_;
  WindowView& view_;
  std::function<void()> closing_;
  std::function<void(QWidget& box)> conflict_shown_;
  std::unique_ptr<tarken::host::ConflictAnswerer> answerer_;
};

// Each page of the sheet, as it shows in the window, into `folder` as N-Title.png, N from 1 in page
// order. Returns the files written; throws std::runtime_error naming a file that cannot be written.
std::vector<std::string> WritePageImages(SheetWindow& window, const std::vector<tarken::host::SheetPage>& pages,
                                         const std::string& folder);

}  // namespace gui
