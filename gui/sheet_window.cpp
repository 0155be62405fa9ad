#include "gui/sheet_window.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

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
    const WindowView::QuietFocus quiet(view_);
    return QTabBar::event(event);
  }

 private:
  WindowView& view_;
};

class PageTabs final : public QTabWidget {
 public:
  PageTabs(WindowView& view, QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar(view, this)); }
};

}  // namespace

SheetWindow::SheetWindow(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, WindowView& view,
                         bool show_failures)
    : printer_(printer), driver_(driver), view_(view), show_failures_(show_failures), about_display_(view, this) {
  const std::optional<platform::WindowInfo> sheet = platform::DescribeWindow(driver.window());
  setWindowTitle(QString::fromStdString(sheet ? sheet->caption : std::string()));
  setObjectName(QStringLiteral("sheet"));

  tabs_ = new PageTabs(view, this);
  for (const tarken::host::SheetPage& page : driver.pages()) {
    if (QWidget* widget = view.Mirror(page.window, tabs_)) {
      tabs_->addTab(widget, QString::fromStdString(page.title));
    }
  }
  // The sheet's buttons take the focus only by the keyboard: a click on one leaves the page's
  // focus where it is, as the page's own input expects.
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  apply_ = buttons->addButton(QDialogButtonBox::Apply);
  about_ = buttons->addButton(QStringLiteral("About..."), QDialogButtonBox::HelpRole);
  for (QPushButton* button : {ok_, cancel_, apply_, about_}) button->setFocusPolicy(Qt::TabFocus);
  apply_->setEnabled(driver.changed());
  connect(ok_, &QPushButton::clicked, this, &SheetWindow::accept);
  connect(cancel_, &QPushButton::clicked, this, &SheetWindow::reject);
  connect(apply_, &QPushButton::clicked, this, [this] { Press(&tarken::host::SheetDriver::Apply); });
  connect(about_, &QPushButton::clicked, this, &SheetWindow::ShowAbout);
  view.AddListener([this](HWND window, platform::WindowChange change) {
    if (change == platform::WindowChange::kSheetChanged && window == driver_.window()) {
      apply_->setEnabled(driver_.changed());
    }
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int SheetWindow::TabOf(const tarken::host::SheetPage& page) const {
  QWidget* widget = view_.WidgetOf(page.window);
  return widget == nullptr ? -1 : tabs_->indexOf(widget);
}

std::exception_ptr SheetWindow::TakeStoreFailure() { return std::exchange(store_failure_, nullptr); }

void SheetWindow::Press(void (tarken::host::SheetDriver::*button)()) {
  try {
    (driver_.*button)();
  } catch (const tarken::host::StoreError& error) {
    store_failure_ = std::current_exception();
    if (show_failures_) {
      QMessageBox::critical(this, windowTitle(), QString::fromStdString(std::string("settings store ") + error.what()));
    }
  }
  apply_->setEnabled(driver_.is_open() && driver_.changed());
}

void SheetWindow::ShowAbout() {
  try {
    tarken::host::RunAboutBox(printer_, &about_display_);
  } catch (const tarken::host::HostError& error) {
    if (show_failures_) QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
  }
}

void SheetWindow::accept() {
  Press(&tarken::host::SheetDriver::Ok);
  if (!driver_.is_open()) QDialog::accept();
}

void SheetWindow::reject() {
  if (driver_.is_open()) Press(&tarken::host::SheetDriver::Cancel);
  QDialog::reject();
}

}  // namespace gui
