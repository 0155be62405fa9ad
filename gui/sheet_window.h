// The printer's property sheet in a window: captioned with the printer's name, one tab per page in
// page order (each page the view's mirror of the page's dialog), the sheet's OK, Cancel and Apply
// buttons, and About, which opens the printer's About box as a Qt dialog. Apply is enabled only
// while the sheet is marked changed.
//
//   open --Apply--> open, the pages' choices stored (Apply disabled until the next change)
//   open --OK--> applied and closed;  open --Cancel, Escape or the close box--> cancelled and closed
//   closed: the window is done (accepted after OK, rejected otherwise); the pages are gone
//
// A store failure while the sheet applies is shown in a message box, or, when the window is told
// not to show message boxes (no display), kept for its caller to report.
#pragma once

#include <QDialog>
#include <exception>

#include "gui/qt_dialogs.h"
#include "gui/window_view.h"
#include "host/printer.h"
#include "host/sheet_driver.h"

class QPushButton;
class QTabWidget;

namespace gui {

class SheetWindow final : public QDialog {
 public:
  // `driver` is the sheet of `printer`.
  SheetWindow(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, WindowView& view,
              bool show_failures = true);

  QTabWidget* tabs() const { return tabs_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* apply_button() const { return apply_; }
  QPushButton* about_button() const { return about_; }
  // The tab of the page, -1 for none.
  int TabOf(const tarken::host::SheetPage& page) const;

  // The store failure (StoreError) that an Apply, OK or Cancel met, if any; taking it clears it.
  std::exception_ptr TakeStoreFailure();

  void accept() override;
  void reject() override;

 private:
  void Press(void (tarken::host::SheetDriver::*button)());
  void ShowAbout();

  tarken::host::Printer& printer_;
  tarken::host::SheetDriver& driver_;
  WindowView& view_;
  bool show_failures_;
  std::exception_ptr store_failure_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* about_ = nullptr;
  QtModalDialogs about_display_;
};

}  // namespace gui
