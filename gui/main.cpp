// tarken-properties: the printer's property sheet in a window.
//
//   tarken-properties [--store PATH] [--printer NAME]
//   tarken-properties [--store PATH] [--printer NAME] --screenshot DIR [STEP...]
//
// The second form runs without a display: it performs the steps (those of `tarken sheet do`) with
// mouse and key events on the widgets, writes one picture per page as DIR/N-Title.png (as the
// pages show just before an ok or cancel closes the sheet, else after the last step) and exits; a
// sheet still open then is cancelled. Exit status: 0 success, 1 failure, 2 bad usage or bad steps
// (nothing stored then).
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt_dialogs.h"
#include "gui/qt_hands.h"
#include "gui/sheet_look.h"
#include "gui/sheet_window.h"
#include "gui/window_view.h"
#include "host/host_error.h"
#include "host/printer.h"
#include "host/printer_description.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/sheet_steps.h"
#include "host/store_error.h"
#include "host/store_location.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadUsage = 2;

constexpr const char* kUsage =
    "usage: tarken-properties [--store PATH] [--printer NAME] [--screenshot DIR [STEP...]]\n"
    "Opens the printer's property sheet in a window.\n"
    "  --store PATH       the settings store (default $TARKEN_STORE, else\n"
    "                     $XDG_DATA_HOME/tarken/settings.db, else ~/.local/share/tarken/settings.db)\n"
    "  --printer NAME     the printer (installed with its defaults on first use)\n"
    "  --screenshot DIR   without a display: run the steps (those of tarken sheet do) on the\n"
    "                     window's widgets, write each page as DIR/N-Title.png and exit\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string store_path;
  std::string printer;
  std::optional<std::string> screenshot_folder;
  std::vector<std::string> steps;
  bool help = false;
};

// The value of `--name VALUE` or `--name=VALUE` at words[i]; advances i past it.
bool TakeOption(const std::vector<std::string>& words, std::size_t& i, const std::string& name, std::string& value) {
  if (words[i] == name) {
    if (i + 1 >= words.size()) throw UsageError(name + " needs a value");
    value = words[++i];
    return true;
  }
  if (words[i].rfind(name + "=", 0) != 0) return false;
  value = words[i].substr(name.size() + 1);
  return true;
}

Arguments ParseArguments(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  Arguments arguments;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    std::string folder;
    if (TakeOption(words, i, "--store", arguments.store_path)) continue;
    if (TakeOption(words, i, "--printer", arguments.printer)) continue;
    if (TakeOption(words, i, "--screenshot", folder)) {
      arguments.screenshot_folder = folder;
      ++i;
      break;
    }
    if (words[i] == "--help" || words[i] == "-h") {
      arguments.help = true;
      return arguments;
    }
    throw UsageError("unknown argument '" + words[i] + "' (see tarken-properties --help)");
  }
  arguments.steps.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  if (arguments.screenshot_folder && arguments.screenshot_folder->empty()) {
    throw UsageError("--screenshot needs a folder");
  }
  if (arguments.printer.empty()) arguments.printer = tarken::host::DefaultPrinterName();
  if (arguments.store_path.empty()) arguments.store_path = tarken::host::DefaultStorePath();
  return arguments;
}

// The sheet without a display: the steps, then the pictures.
int RunScreenshots(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, const Arguments& arguments,
                   const std::vector<tarken::host::SheetStep>& steps) {
  gui::WindowView view;
  gui::SheetWindow window(printer, driver, view, false);
  window.show();
  window.activateWindow();
  QApplication::processEvents();

  tarken::host::CheckSheetSteps(driver, steps);
  // The pages as they show last, before a step closes the sheet if one does.
  const std::vector<tarken::host::SheetPage> pages = driver.pages();
  bool taken = false;
  const auto take = [&] {
    gui::WritePageImages(window, pages, *arguments.screenshot_folder);
    taken = true;
  };
  gui::QtHands hands(window, view);
  hands.OnClosing(take);
  tarken::host::RunSheetSteps(driver, steps, hands);
  if (!taken) take();
  if (driver.is_open()) window.reject();
  if (const std::exception_ptr failure = window.TakeStoreFailure()) std::rethrow_exception(failure);
  return kExitSuccess;
}

int RunWindow(tarken::host::Printer& printer, tarken::host::SheetDriver& driver) {
  gui::WindowView view;
  gui::SheetWindow window(printer, driver, view);
  const gui::ScreenDialogs dialogs(view, &window);
  window.exec();
  return kExitSuccess;
}

int Run(const Arguments& arguments) {
  const std::vector<tarken::host::SheetStep> steps = tarken::host::ParseSheetSteps(arguments.steps);
  const auto store = tarken::host::SettingsStore::Open(arguments.store_path);
  tarken::host::Printer printer(*store, arguments.printer);
  // Ends with the sheet cancelled if it is still open, also when a step fails.
  tarken::host::SheetDriver driver(printer);
  return arguments.screenshot_folder ? RunScreenshots(printer, driver, arguments, steps)
                                       : RunWindow(printer, driver);
}

int Fail(int status, const std::string& message) {
  std::cerr << "tarken-properties: " << message << "\n";
  if (qApp != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QMessageBox::critical(nullptr, QStringLiteral("tarken-properties"), QString::fromStdString(message));
  }
  return status;
}

// Without a display Qt's platform tells of each window feature it lacks; only its errors are ours
// to report.
void KeepQtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  try {
    arguments = ParseArguments(argc, argv);
  } catch (const UsageError& error) {
    return Fail(kExitBadUsage, error.what());
  }
  if (arguments.help) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  // Pictures are made without a display.
  if (arguments.screenshot_folder) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(KeepQtErrorsOnly);
  }
  QApplication application(argc, argv);
  gui::UseSheetLook(application);
  try {
    return Run(arguments);
  } catch (const tarken::host::SheetStepError& error) {
    return Fail(kExitBadUsage, error.what());
  } catch (const tarken::host::PrinterNotInstalled& error) {
    return Fail(kExitBadUsage, std::string(error.what()) + " (tarken printers list shows the installed printers)");
  } catch (const tarken::host::InvalidRequest& error) {
    return Fail(kExitBadUsage, error.what());
  } catch (const tarken::host::StoreError& error) {
    return Fail(kExitFailure, std::string("settings store ") + error.what());
  } catch (const std::exception& error) {
    return Fail(kExitFailure, error.what());
  }
}
