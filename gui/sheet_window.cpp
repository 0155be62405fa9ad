// SPDX-License-Identifier: Apache-2.0
#include "gui/sheet_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "gui/store_wait.h"
#include "host/about_driver.h"
#include "host/host_error.h"
#include "host/store_error.h"
#include "platform/window_observer.h"
#include "platform/window_tree.h"

namespace gui {
namespace {

// Switching pages hides the page that holds the focus, and Qt moves the focus on of its own
// accord; the platform's focus stays where the user left it.
class PageTabBar final : public QTabBar {
 public:
  PageTabBar(WindowView& view, QWidget* parent) : QTabBar(parent), view_(view) {}

 protected:
  bool event(QEvent* event) override {
    // The guard spans the whole base call, because the page switch and the focus move that it
    // causes happen inside it.
    const WindowView::QuietFocus quiet(view_);
    return QTabBar::event(event);
  }

 private:
  WindowView& view_;
};

class PageTabs final : public QTabWidget {
 public:
  // Qt wants a tab widget's own tab bar set before the first tab is added, hence here in the
  // constructor.
  PageTabs(WindowView& view, QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar(view, this)); }
};

// The pages at their own size, centred in whatever room the window gives them, scrolled where they
// do not fit; the window opens at the least room (FitTo), and the user may give it more.
class PageScroll final : public QScrollArea {
 public:
  explicit PageScroll(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the focus is the pages'
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // QScrollArea's own hint is capped by the font's size and could open the window smaller than the
  // pages. Returning the minimum makes the size that FitTo sets the opening size.
  QSize sizeHint() const override { return minimumSize(); }
};

}  // namespace

// An empty list gives an empty string, by which AddPages hides the notice. Two records with
// template ids 0 and 120 read "names 2 more pages" and "(one without a template, template 120)".
QString LeftOutNotice(const std::vector<tarken::host::LeftOutRecord>& left_out) {
  if (left_out.empty()) return {};
  QStringList templates;
  for (const tarken::host::LeftOutRecord& record : left_out) {
    templates << (record.template_id == 0 ? QStringLiteral("one without a template")
                                          : QStringLiteral("template %1").arg(record.template_id));
  }
  const qsizetype count = left_out.size();
  return QStringLiteral(
             "This model's driver names %1 more page%2 that it does not contain (%3): the sheet shows "
             "the pages it has.")
      .arg(count)
      .arg(count == 1 ? QString() : QStringLiteral("s"))
      .arg(templates.join(QStringLiteral(", ")));
}

// The order of construction matters: the notice and the tabs must exist before AddPages fills
// them, the buttons before UpdateButtons sets them, and the layout must be complete before FitTo
// measures it.
SheetWindow::SheetWindow(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, WindowView& view,
                         WindowUse use)
    : printer_(printer), driver_(driver), view_(view), use_(use), about_display_(view, this) {
  const std::optional<platform::WindowInfo> sheet = platform::DescribeWindow(driver.window());
  setWindowTitle(QString::fromStdString(sheet ? sheet->caption : std::string()));
  setObjectName(QStringLiteral("sheet"));

  chooser_row_ = new QWidget(this);
  auto* chooser_layout = new QHBoxLayout(chooser_row_);
  chooser_layout->setContentsMargins(0, 0, 0, 0);
  auto* chooser_caption = new QLabel(QStringLiteral("&Printer:"), chooser_row_);
  chooser_ = new QComboBox(chooser_row_);
  chooser_->setObjectName(QStringLiteral("printers"));
  chooser_caption->setBuddy(chooser_);
  chooser_layout->addWidget(chooser_caption);
  chooser_layout->addWidget(chooser_, 1);
  // Hidden until OfferPrinters has a list to show.
  chooser_row_->hide();
  // `activated` comes only from the user's own choice, so setting the index from code does not
  // lead into ChoosePrinter.
  connect(chooser_, &QComboBox::activated, this, &SheetWindow::ChoosePrinter);

  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("notice"));
  notice_->setWordWrap(true);
  tabs_ = new PageTabs(view, this);
  view.TakeMnemonics(QStringLiteral("aop"));  // Apply, About, Printer
  // Looks the dialog up among the driver's pages at each call, so the function still holds after
  // Reopen has changed them.
  view.NameUncaptionedFields([this](HWND dialog, int control) {
    for (const tarken::host::SheetPage& page : driver_.pages()) {
      if (page.window == dialog) return QString::fromStdString(driver_.UncaptionedFieldLabel(page, control));
    }
    return QString();
  });
  AddPages();
  // The sheet's buttons take the focus only by the keyboard: a click on one leaves the page's
  // focus where it is, as the page's own input expects.
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  apply_ = buttons->addButton(QDialogButtonBox::Apply);
  apply_->setText(QStringLiteral("&Apply"));
  about_ = buttons->addButton(QStringLiteral("Ab&out..."), QDialogButtonBox::HelpRole);
  for (QPushButton* button : {ok_, cancel_, apply_, about_}) button->setFocusPolicy(Qt::TabFocus);
  connect(ok_, &QPushButton::clicked, this, &SheetWindow::accept);
  connect(cancel_, &QPushButton::clicked, this, &SheetWindow::reject);
  connect(apply_, &QPushButton::clicked, this, [this] { Press(&tarken::host::SheetDriver::Apply); });
  connect(about_, &QPushButton::clicked, this, &SheetWindow::ShowAbout);
  // The view reports changes of other windows too, hence the comparison with this sheet's window.
  sheet_changes_ = view.Subscribe([this](HWND window, platform::WindowChange change) {
    if (change == platform::WindowChange::kSheetChanged && window == driver_.window()) UpdateButtons();
  });
  UpdateButtons();

  scroll_ = new PageScroll(this);
  scroll_->setWidget(tabs_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chooser_row_);
  layout->addWidget(notice_);
  layout->addWidget(scroll_);
  layout->addWidget(buttons);
  // Scripted, the window is pictured whole, whatever the screen.
  const QScreen* shown_on = screen();
  if (use_ == WindowUse::kOnScreen && shown_on != nullptr) {
    FitTo(shown_on->availableGeometry());
  } else {
    // With this much room FitTo returns early and leaves the pages whole, without scroll bars.
    FitTo(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }

  if (use_ == WindowUse::kOnScreen) {
    follow_timer_ = new QTimer(this);
    follow_timer_->setInterval(1000);
    connect(follow_timer_, &QTimer::timeout, this, [this] { FollowStore(); });
    follow_timer_->start();
    // Installed on the application because presses go to the widgets inside a page; the filter
    // sees them before those widgets do.
    qApp->installEventFilter(this);
  }
}

SheetWindow::~SheetWindow() {
  if (use_ == WindowUse::kOnScreen) qApp->removeEventFilter(this);
}

// A page that the view cannot mirror gets no tab, so a tab's index may differ from the page's
// index in the driver's list. TabOf therefore searches by widget.
void SheetWindow::AddPages() {
  for (const tarken::host::SheetPage& page : driver_.pages()) {
    if (QWidget* widget = view_.Mirror(page.window, tabs_)) {
      tabs_->addTab(widget, QString::fromStdString(page.title));
    }
  }
  const QString left_out = LeftOutNotice(driver_.left_out());
  notice_->setText(left_out);
  notice_->setVisible(!left_out.isEmpty());
}

// Sets the scroll area's least size to the whole pages, or to what the screen has room for. For
// pages of 400x500, other parts of 20x80 and a screen of 800x600, the room is 764x472. The height
// is cut to 472, and with a scroll bar 16 wide the width grows to 416.
void SheetWindow::FitTo(const QRect& available) {
  // The pages' fixed sizes bound the tabs' least size.
  const QSize pages = tabs_->sizeHint().expandedTo(tabs_->minimumSizeHint());
  tabs_->resize(pages);
  // Room for the window's frame and title bar, which the window system adds.
  constexpr int kFrame = 8, kTitleBar = 32;
  // The layout must be measured with the pages at full size, so that taking them away leaves just
  // the margins, buttons and other rows.
  scroll_->setMinimumSize(pages);
  const QSize rest = layout()->sizeHint() - pages;
  const QSize room(available.width() - rest.width() - 2 * kFrame,
                   available.height() - rest.height() - 2 * kFrame - kTitleBar);
  if (pages.width() <= room.width() && pages.height() <= room.height()) return;
  // A scroll bar takes room from the other side.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QSize fitted = pages.boundedTo(room);
  // Without the added width the vertical bar would cover part of the pages and bring in a
  // horizontal bar too. It is added only where the room allows it.
  if (pages.height() > room.height() && pages.width() + bar <= room.width()) fitted.setWidth(pages.width() + bar);
  if (pages.width() > room.width() && pages.height() + bar <= room.height()) fitted.setHeight(pages.height() + bar);
  // On a very small screen the room can come out as zero or negative; the size stays at least one
  // pixel each way.
  scroll_->setMinimumSize(fitted.expandedTo(QSize(1, 1)));
}

// Holds the size between the window's least size and the screen's. With a least size of 416x552
// and a screen of 800x600, a wish for 1000x300 becomes 800x552. The least size is applied last, so
// it wins where the screen is smaller still.
void SheetWindow::TakeSize(const QSize& size) {
  QSize taken = size.expandedTo(minimumSizeHint());
  if (const QScreen* shown_on = screen(); shown_on != nullptr) {
    taken = taken.boundedTo(shown_on->availableGeometry().size()).expandedTo(minimumSizeHint());
  }
  resize(taken);
}

void SheetWindow::OfferPrinters(const std::vector<tarken::host::InstalledPrinter>& printers) {
  chooser_->clear();
  for (const tarken::host::InstalledPrinter& printer : printers) {
    // The plain name travels as the item's data, since the visible text also holds the model;
    // ChoosePrinter reads the data.
    chooser_->addItem(QStringLiteral("%1 (model %2)").arg(QString::fromStdString(printer.name)).arg(printer.model),
                      QString::fromStdString(printer.name));
    if (printer.name == printer_.name()) chooser_->setCurrentIndex(chooser_->count() - 1);
  }
  chooser_row_->show();
}

// The window does not change printers in place: it notes the chosen name and closes through
// reject. Choosing the printer already shown does nothing. A question comes first only if the open
// sheet has changes that could still be stored.
void SheetWindow::ChoosePrinter(int index) {
  const QString name = chooser_->itemData(index).toString();
  const int own = chooser_->findData(QString::fromStdString(printer_.name()));
  if (name.toStdString() == printer_.name()) return;
  if (driver_.is_open() && !printer_removed_ && HasChanges()) {
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Apply the changes made to \"%1\" before showing \"%2\"?")
                        .arg(QString::fromStdString(printer_.name()), name),
                    QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("switch-printer"));
    // Enter keeps the user's work; Escape stays.
    box.button(QMessageBox::Apply)->setText(QStringLiteral("&Apply"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
    box.setDefaultButton(QMessageBox::Apply);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Apply) {
      // Cleared first, so that a failure found after Press belongs to this Apply.
      store_failure_ = nullptr;
      Press(&tarken::host::SheetDriver::Apply);
    }
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Apply && store_failure_ != nullptr)) {
      // The list already shows the new name, so it is set back to the printer of this sheet.
      chooser_->setCurrentIndex(own);
      return;
    }
  }
  chosen_printer_ = name.toStdString();
  reject();
}

// Gives -1 both for a page without a widget and for a widget that is not among the tabs.
int SheetWindow::TabOf(const tarken::host::SheetPage& page) const {
  QWidget* widget = view_.WidgetOf(page.window);
  return widget == nullptr ? -1 : tabs_->indexOf(widget);
}

// Hands the failure over and clears it, so that the same one is not taken twice.
std::exception_ptr SheetWindow::TakeStoreFailure() { return std::exchange(store_failure_, nullptr); }

// To be called after a change to the driver's state or to either flag. OK needs only a sheet that
// can store, while Apply also needs a change; Cancel is left alone, so the window can still be
// closed.
void SheetWindow::UpdateButtons() {
  const bool can_store = driver_.is_open() && !printer_removed_ && !read_only_;
  ok_->setEnabled(can_store);
  apply_->setEnabled(can_store && driver_.changed());
}

// A scripted window shows no box, which would wait for an answer. Press keeps its failures in
// store_failure_ as well, for TakeStoreFailure.
void SheetWindow::ShowFailure(const std::string& message) {
  if (use_ == WindowUse::kOnScreen) QMessageBox::critical(this, windowTitle(), QString::fromStdString(message));
}

void SheetWindow::ShowPrinterRemoved() {
  // From here on FollowStore returns at once and ChoosePrinter no longer offers to apply.
  printer_removed_ = true;
  notice_->setText(QStringLiteral("The printer \"%1\" was removed from the settings store: this sheet can no "
                                  "longer store its settings.")
                       .arg(QString::fromStdString(printer_.name())));
  notice_->show();
  UpdateButtons();
}

void SheetWindow::ShowReadOnly(const std::string& store_path) {
  read_only_ = true;
  notice_->setText(QStringLiteral("The settings store %1 is read-only: this sheet shows the stored settings and "
                                  "cannot change them.")
                       .arg(QString::fromStdString(store_path)));
  notice_->show();
  UpdateButtons();
}

// Loads the stored settings into fresh pages. The tabs are emptied before the driver reopens and
// filled again after it, all under one focus guard. The user's page is found again by its title,
// because its index may have changed; if the title is gone, the tab that Qt selected stays. An
// exception from the driver goes on to the caller.
void SheetWindow::Reopen() {
  const int current = tabs_->currentIndex();
  const QString title = current < 0 ? QString() : tabs_->tabText(current);
  {
    const WindowView::QuietFocus quiet(view_);
    tabs_->clear();
    driver_.Reopen();
    AddPages();
  }
  for (int tab = 0; tab < tabs_->count(); ++tab) {
    if (tabs_->tabText(tab) == title) tabs_->setCurrentIndex(tab);
  }
  // The pages now show the stored values, so an earlier choice to keep changes over them no longer
  // applies.
  kept_over_.reset();
  UpdateButtons();
}

// Compares the store with what the sheet shows, on each tick of the timer and before each press on
// a page. True means that the pages were reopened, or that reopening was tried and failed;
// eventFilter then drops the event that led here.
bool SheetWindow::FollowStore() {
  if (occupied_ || printer_removed_ || !driver_.is_open()) return false;
  // Not under a box that this window opened (About, a question): the pages stay as that box began.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != this) return false;
  std::optional<tarken::host::StoredValues> stored;
  try {
    stored = driver_.StoredRecordIfChanged();
  } catch (const tarken::host::PrinterNotInstalled&) {
    ShowPrinterRemoved();
    return false;
  } catch (const tarken::host::StoreError&) {
    return false;  // looked at again next time; an Apply reports what fails
  }
  // The user has already kept the changes over exactly these values. The question comes back only
  // when the stored record differs from them.
  if (!stored || (kept_over_ && tarken::host::SameValues(*kept_over_, *stored))) return false;
  if (HasChanges(&*stored)) {
    // The box runs an event loop of its own in which the timer goes on firing; the flag makes
    // those calls return at once.
    occupied_ = true;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Another program or window changed the stored settings of \"%1\".")
                        .arg(QString::fromStdString(printer_.name())),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("stored-record-changed"));
    box.setInformativeText(
        QStringLiteral("Show the stored settings, and drop the changes made here? Or keep the changes: Apply "
                       "and OK then store only the settings changed here, over the stored ones."));
    QPushButton* show_stored = box.addButton(QStringLiteral("&Show Stored Settings"), QMessageBox::AcceptRole);
    // Enter and Escape keep the user's work.
    QPushButton* keep = box.addButton(QStringLiteral("&Keep My Changes"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    occupied_ = false;
    // The sheet is checked again because other events were handled while the box was open.
    if (box.clickedButton() != show_stored || !driver_.is_open()) {
      kept_over_ = std::move(stored);
      return false;
    }
  }
  try {
    Reopen();
  } catch (const std::exception& error) {
    store_failure_ = std::current_exception();
    ShowFailure(error.what());
  }
  return true;
}

// Tells whether an Apply would store anything over the given values. Without any given, it reads
// the store, and where that has not changed it compares with the values shown. The driver's flag
// alone is not enough: it may be set while no difference from the stored values is left.
bool SheetWindow::HasChanges(const tarken::host::StoredValues* stored) {
  if (!driver_.changed()) return false;
  try {
    // Declared outside the branch because `stored` may point into it until the comparison is done.
    std::optional<tarken::host::StoredValues> read;
    if (stored == nullptr) {
      read = driver_.StoredRecordIfChanged();
      stored = read ? &*read : &driver_.shown();
    }
    return !driver_.ChangesToApply(*stored).empty();
  } catch (const std::exception&) {
    return true;  // what cannot be compared is taken for a change, so that it is asked about
  }
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick) {
    return false;
  }
  // A gesture on a page, of this window's, not on its tab bar.
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* page = tabs_->currentWidget();
  if (widget == nullptr || page == nullptr || (widget != page && !page->isAncestorOf(widget))) return false;
  // True swallows the press: it was aimed at a page that has just been replaced, and must not act
  // on settings that the user had not yet seen.
  return FollowStore();
}

// Runs one of the driver's buttons, given as a member pointer, and turns the store's failures into
// a kept exception and a message. Callers learn the outcome from store_failure_ or from whether
// the driver is still open, as nothing is returned.
void SheetWindow::Press(void (tarken::host::SheetDriver::*button)()) {
  // The former value is put back at the end instead of false, so that a press made while the
  // window was already occupied does not end that state early.
  const bool occupied = std::exchange(occupied_, true);
  bool pressed = false;
  try {
    if (use_ == WindowUse::kOnScreen && button != &tarken::host::SheetDriver::Cancel) {
      // The driver itself is captured, not this window: GCC's vptr check misreads a member reached
      // through a captured `this` once the operation runs again after a caught exception.
      WithStoreWaits(this, printer_.settings().store(), windowTitle(),
                     [&driver = driver_, button] { (driver.*button)(); });
    } else {
      (driver_.*button)();
    }
    // Reached only when the button threw nothing; the callback below depends on it.
    pressed = true;
  } catch (const tarken::host::StoreError& error) {
    // A wait that the user cancelled leaves the window and its changes as they were.
    if (!tarken::host::IsStoreBusy(error) || use_ != WindowUse::kOnScreen) {
      store_failure_ = std::current_exception();
      ShowFailure(std::string("Nothing was stored: settings store ") + error.what());
    }
  } catch (const tarken::host::PrinterNotInstalled& error) {
    store_failure_ = std::current_exception();
    ShowPrinterRemoved();
    ShowFailure(std::string("Nothing was stored: ") + error.what() + " (it was removed from the settings store)");
  }
  // Runs apart from the press because the settings are stored by now: a failure here gets its own
  // message and is not kept as a store failure.
  if (pressed && stored_ && use_ == WindowUse::kOnScreen && button != &tarken::host::SheetDriver::Cancel) {
    try {
      stored_();
    } catch (const std::exception& error) {
      ShowFailure(std::string("The settings were stored, but not written to the print queue's options (lpoptions): ") +
                  error.what());
    }
  }
  occupied_ = occupied;
  UpdateButtons();
}

void SheetWindow::ShowAbout() {
  try {
    tarken::host::RunAboutBox(printer_, &about_display_);
  } catch (const tarken::host::HostError& error) {
    ShowFailure(error.what());
  }
}

void SheetWindow::accept() {
  Press(&tarken::host::SheetDriver::Ok);
  // Press does not pass store failures on, so the driver's state decides: if it is still open, the
  // window stays, with the user's changes.
  if (!driver_.is_open()) QDialog::accept();
}

// The Cancel button, Escape and the window's close box all end here. The driver's Cancel is
// pressed only if the sheet is still open, but the dialog closes either way.
void SheetWindow::reject() {
  if (driver_.is_open()) Press(&tarken::host::SheetDriver::Cancel);
  QDialog::reject();
}

}  // namespace gui
