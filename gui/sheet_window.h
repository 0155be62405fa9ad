// SPDX-License-Identifier: Apache-2.0
// The printer's property sheet in a window: captioned with the printer's name, one tab per page in
// page order (each page the view's mirror of the page's dialog), the sheet's OK, Cancel and Apply
// buttons, and About, which opens the printer's About box as a Qt dialog. Apply is enabled only
// while the sheet is marked changed, as the pages mark it (a list that takes the focus marks it
// too). The questions below are asked only about real changes: when what an Apply would store
// differs from the stored record, field by field (SheetDriver::ChangesToApply); where it does
// not, the window goes on as if nothing were changed here, and nothing the user did is lost. A line above the pages
// says what the sheet lacks: the pages this model's driver names but does not contain, a printer removed from the
// store.
//
//   open --Apply--> open, the fields the user changed stored (Apply disabled until the next change)
//   open --OK--> applied and closed;  open --Cancel, Escape or the close box--> cancelled and closed
//   open --the stored record changed, nothing changed here--> open on the stored record
//   open --the stored record changed, changes here--> asked: open on the stored record, or kept
//   open --the printer removed from the store--> open, OK and Apply disabled, the line says why
//   open --another printer chosen--> closed (cancelled), chosen_printer() set; changes made here are
//     applied or dropped first, as the user says
//   closed: the window is done (accepted after OK, rejected otherwise); the pages are gone
//
// On screen the window follows the store: it looks at the stored record every second and before
// each mouse press or key press on a page, so that the user changes what is stored; a gesture that
// finds the record changed is spent on showing it. A store failure while the sheet applies is shown
// in a message box and the window stays open; while another program holds the store's write lock,
// an Apply or OK waits in a visible state with a Cancel, which keeps the window and its changes as
// they were. A read-only store shows with OK and Apply disabled. On screen the window fits its
// screen's available room at any scale: the pages scroll where they do not fit. It may be
// enlarged: the pages keep their layout, centred. Scripted (no
// display, the caller holds the store's write lock), it follows nothing, shows the pages whole for
// their pictures and keeps a failure for its caller to report.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt_dialogs.h"
#include "gui/window_view.h"
#include "host/printer.h"
#include "host/sheet_driver.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace gui {

enum class WindowUse { kOnScreen, kScripted };

class SheetWindow final : public QDialog {
 public:
  // `driver` is the sheet of `printer`.
  SheetWindow(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, WindowView& view,
              WindowUse use = WindowUse::kOnScreen);
  ~SheetWindow() override;

  QTabWidget* tabs() const { return tabs_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* apply_button() const { return apply_; }
  QPushButton* about_button() const { return about_; }
  // The line above the pages; hidden when there is nothing to say.
  QLabel* notice() const { return notice_; }
  // The tab of the page, -1 for none.
  int TabOf(const tarken::host::SheetPage& page) const;

  // The failure (StoreError, PrinterNotInstalled) that an Apply, OK or Cancel met, if any; taking
  // it clears it.
  std::exception_ptr TakeStoreFailure();

  // Shows a printer chooser above the pages with these printers (as `tarken printers list` shows
  // them), this window's printer chosen. Choosing another asks first what becomes of changes made
  // here (applied, dropped, or the choice taken back), then closes the window, its sheet cancelled,
  // with chosen_printer() set: its caller opens that printer's window.
  void OfferPrinters(const std::vector<tarken::host::InstalledPrinter>& printers);
  QComboBox* printer_chooser() const { return chooser_; }
  const std::optional<std::string>& chosen_printer() const { return chosen_printer_; }

  // Runs `stored` after each Apply or OK that stored the sheet on screen (scripted, the caller
  // does what follows a store itself): tarken-properties writes a queue's options to lpoptions
  // there. A failure it throws is shown; what the sheet stored stays stored.
  void OnStored(std::function<void()> stored) { stored_ = std::move(stored); }

  // Keeps the window's least size within `available` (a screen's available geometry, in its
  // pixels): the pages scroll where they do not fit whole. The window does this for its screen as
  // it opens, and opens at that size.
  void FitTo(const QRect& available);
  // Gives the window this size (one the user gave it before), no smaller than its least size and
  // no larger than its screen's room; the pages stay centred in it.
  void TakeSize(const QSize& size);

  // Says that the store is read-only, with OK and Apply disabled for good: the sheet shows the
  // stored settings and stores nothing.
  void ShowReadOnly(const std::string& store_path);

  // Looks at the stored record now, as the window does on its own on screen; true when the pages
  // were made afresh on it.
  bool FollowStore();

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddPages();
  void Reopen();
  void Press(void (tarken::host::SheetDriver::*button)());
  void ShowFailure(const std::string& message);
  void ShowPrinterRemoved();
  void UpdateButtons();
  void ShowAbout();
  void ChoosePrinter(int index);
  // Whether an Apply would change something of the stored record (`stored`, else read now): the
  // pages' record compared with it field by field, which a focus alone leaves unchanged.
  bool HasChanges(const tarken::host::StoredValues* stored = nullptr);

  tarken::host::Printer& printer_;
  tarken::host::SheetDriver& driver_;
  WindowView& view_;
  WindowUse use_;
  std::exception_ptr store_failure_;
  std::function<void()> stored_;
  bool printer_removed_ = false;
  bool read_only_ = false;
  // Asking the user or pressing a button: the window does not follow the store meanwhile.
  bool occupied_ = false;
  // The stored record that the user chose to keep their changes over, not to be asked of again.
  std::optional<tarken::host::StoredValues> kept_over_;
  std::optional<std::string> chosen_printer_;
  QWidget* chooser_row_ = nullptr;
  QComboBox* chooser_ = nullptr;
  QLabel* notice_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* about_ = nullptr;
  QTimer* follow_timer_ = nullptr;
  QtModalDialogs about_display_;
  WindowView::Subscription sheet_changes_;
};

// The line that says which pages the model's driver names but does not contain; empty for none.
QString LeftOutNotice(const std::vector<tarken::host::LeftOutRecord>& left_out);

}  // namespace gui
