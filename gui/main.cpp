// SPDX-License-Identifier: Apache-2.0
// tarken-properties: the printer's property sheet in a window.
//
//   tarken-properties [GLOBAL OPTIONS] [QT OPTIONS]
//   tarken-properties [GLOBAL OPTIONS] [QT OPTIONS] --screenshot DIR [STEP...]
//
// Qt's own options (-style, -reverse, -platform, ...) go to Qt (gui/qt_arguments.h); the others
// are tarken's global options (frontend/global_options.h), so the store and the printer are found
// as tarken finds them: a print service's queue that uses a tarken printer description is opened
// on the record kept in step with the user's lpoptions for it (printers/printer_opening.h), and
// what an Apply or OK stores is written to those lpoptions at once (never the password).
// The second form runs without a display: it performs the steps (those of `tarken sheet do`) with
// mouse and key events on the widgets, writes one picture per page as DIR/N-Title.png (as the
// pages show just before an ok or cancel closes the sheet, else after the last step) and exits; a
// sheet still open then is cancelled. The run holds the store's write lock from before the pages
// load the record until its last step, as `tarken sheet do` does, and stores what it applied only
// once every step has run: a step that fails stores nothing. Exit status: 0 success, 1 failure (no
// display that answers for the window, found before Qt would abort: gui/display_check.h; among
// others), 2 bad usage or bad steps (nothing stored then).
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/failure_report.h"
#include "frontend/global_options.h"
#include "frontend/standard_output.h"
#include "frontend/usage_error.h"
#include "gui/display_check.h"
#include "gui/printer_memory.h"
#include "gui/qt_arguments.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_hands.h"
#include "gui/sheet_look.h"
#include "gui/sheet_window.h"
#include "gui/store_wait.h"
#include "gui/window_view.h"
#include "host/message_log.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/sheet_steps.h"
#include "platform/message_box.h"
#include "printers/printer_opening.h"

namespace {

using frontend::kExitFailure;
using frontend::kExitSuccess;
using frontend::UsageError;

constexpr const char* kUsage =
    "usage: tarken-properties [GLOBAL OPTIONS] [--screenshot DIR [STEP...]]\n"
    "Opens the printer's property sheet in a window.\n"
    "  --screenshot DIR   without a display: run the steps (those of tarken sheet do) on the\n"
    "                     window's widgets, write each page as DIR/N-Title.png and exit\n"
    "Global options, as for tarken (they may stand anywhere; a word -- ends them):\n"
    "  --store PATH       the settings store (default $TARKEN_STORE, else\n"
    "                     $XDG_DATA_HOME/tarken/settings.db, else ~/.local/share/tarken/settings.db)\n"
    "  --printer NAME, -d NAME\n"
    "                     a print queue or an installed printer (default $LPDEST or $PRINTER,\n"
    "                     else the default destination as lp finds it, else the default printer)\n"
    "  -v, --verbose      with --screenshot, also show on standard error the messages that go to\n"
    "                     the log\n"
    "  --version          print the version\n"
    "Qt's own options (-style, -stylesheet, -reverse, -platform, -display, ...) go to Qt.\n";

constexpr std::string_view kScreenshotOption = "--screenshot";

struct Arguments {
  frontend::Invocation invocation;
  std::optional<std::string> screenshot_folder;
  std::vector<std::string> steps;
  bool help = false;
  bool names_printer = false;  // on the command line, in $LPDEST or in $PRINTER
};

// The global options as tarken reads them, then --screenshot DIR and the steps.
Arguments ParseArguments(int argc, char** argv) {
  static constexpr std::string_view kValueOptions[] = {kScreenshotOption};
  Arguments arguments;
  arguments.names_printer = gui::NamesAPrinter(argc, argv);  // tarken's words only
  arguments.invocation = frontend::ParseInvocation(argc, argv, [](std::string_view first) {
    return first == kScreenshotOption ? std::span<const std::string_view>(kValueOptions)
                                      : std::span<const std::string_view>();
  });
  // $LPDEST names a printer too, as for tarken.
  arguments.names_printer = arguments.names_printer || arguments.invocation.options.printer_named;
  const std::vector<std::string>& words = arguments.invocation.words;
  if (words.empty()) return arguments;
  const std::string& first = words[0];
  if (first == "--help" || first == "-h") {
    arguments.help = true;
    return arguments;
  }
  std::size_t steps = 1;
  if (first == kScreenshotOption) {
    if (words.size() < 2) throw UsageError("--screenshot needs a folder");
    arguments.screenshot_folder = words[1];
    steps = 2;
  } else if (first.starts_with(std::string(kScreenshotOption) + "=")) {
    arguments.screenshot_folder = first.substr(kScreenshotOption.size() + 1);
  } else {
    throw UsageError("unknown argument '" + first + "' (see tarken-properties --help)");
  }
  if (arguments.screenshot_folder->empty()) throw UsageError("--screenshot needs a folder");
  arguments.steps.assign(words.begin() + static_cast<std::ptrdiff_t>(steps), words.end());
  return arguments;
}

// The sheet without a display: the steps, then the pictures.
void RunScreenshots(tarken::host::Printer& printer, tarken::host::SheetDriver& driver, const Arguments& arguments,
                    const std::vector<tarken::host::SheetStep>& steps) {
  gui::WindowView view;
  gui::SheetWindow window(printer, driver, view, gui::WindowUse::kScripted);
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
  // Each option-conflict dialog as it shows, before it is answered.
  int conflicts = 0;
  hands.OnConflict([&](QWidget& box) {
    const std::string file = *arguments.screenshot_folder + "/conflict-" + std::to_string(++conflicts) + ".png";
    if (!QDir().mkpath(QString::fromStdString(*arguments.screenshot_folder)) ||
        !box.grab().save(QString::fromStdString(file), "PNG")) {
      throw std::runtime_error("cannot write " + file);
    }
  });
  tarken::host::RunSheetSteps(driver, steps, hands);
  if (!taken) take();
  if (driver.is_open()) window.reject();
  if (const std::exception_ptr failure = window.TakeStoreFailure()) std::rethrow_exception(failure);
}

// The window, on one printer after another as the user chooses them; the printer shown last is
// remembered, and the size the window had. A queue's printer writes what each Apply or OK stores
// to the user's lpoptions.
int RunWindow(tarken::host::SettingsStore& store, frontend::GlobalOptions choice) {
  const QString title = QStringLiteral("tarken-properties");
  while (true) {
    const tarken::printers::ChosenPrinter chosen =
        tarken::printers::ChoosePrinter(store, {choice.printer, choice.printer_named});
    // Opening may install the printer or bring a queue's record in step, which waits for the
    // store like Apply.
    const auto opened =
        gui::WithStoreWaits(nullptr, store, title, [&] { return tarken::printers::OpenChosenPrinter(store, chosen); });
    tarken::host::Printer& printer = *opened;
    gui::RememberPrinter(printer.name());
    tarken::host::SheetDriver driver(printer);
    gui::WindowView view;
    gui::SheetWindow window(printer, driver, view);
    if (chosen.queue) {
      window.OnStored([&] {
        gui::WithStoreWaits(&window, store, title, [&] { tarken::printers::PublishOptions(store, chosen); });
      });
    }
    window.OfferPrinters(tarken::host::Printer::List(store));
    if (store.read_only()) window.ShowReadOnly(store.path());
    const gui::ScreenDialogs dialogs(view, &window);
    if (const std::optional<QSize> size = gui::RememberedSize()) window.TakeSize(*size);
    window.exec();
    gui::RememberSize(window.size());
    if (!window.chosen_printer()) return kExitSuccess;
    choice.printer = *window.chosen_printer();
    choice.printer_named = true;
  }
}

// The printer named, else the one the window showed last while it is installed, else tarken's.
frontend::GlobalOptions WindowPrinter(tarken::host::SettingsStore& store, const Arguments& arguments) {
  frontend::GlobalOptions choice = arguments.invocation.options;
  if (arguments.names_printer) return choice;
  const std::optional<std::string> remembered = gui::RememberedPrinter();
  if (remembered && store.FindPrinter(*remembered)) {
    choice.printer = *remembered;
    choice.printer_named = true;
  }
  return choice;
}

int Run(const Arguments& arguments) {
  const frontend::GlobalOptions& options = arguments.invocation.options;
  const std::vector<tarken::host::SheetStep> steps = tarken::host::ParseSheetSteps(arguments.steps);
  // Without a display, what the plug-in shows in message boxes goes to the log, as with tarken.
  tarken::host::MessageLog log(tarken::host::MessageLogPath(options.store_path),
                               "properties \"" + options.printer + "\"", options.verbose);
  std::optional<platform::ScopedMessageBoxPresenter> logging;
  if (arguments.screenshot_folder) logging.emplace(log);

  if (!arguments.screenshot_folder) {
    // The store is made ready (its log and tables) with the usual wait before any window shows.
    // The window's own connection then gives up on another program's hold at once and waits where
    // the user sees it, on a timer, so that the window never freezes meanwhile.
    tarken::host::SettingsStore::Open(options.store_path);
    const auto store = tarken::host::SettingsStore::Open(options.store_path, gui::kWindowStoreBusyTimeout);
    return RunWindow(*store, WindowPrinter(*store, arguments));
  }
  const auto store = tarken::host::SettingsStore::Open(options.store_path);
  const tarken::printers::ChosenPrinter chosen =
      tarken::printers::ChoosePrinter(*store, {options.printer, options.printer_named});
  tarken::printers::SheetRunPrinter opened(*store, chosen, tarken::host::StepsMayStore(steps));
  tarken::host::Printer& printer = opened.printer();
  {
    // Ends with the sheet cancelled if it is still open, also when a step fails.
    tarken::host::SheetDriver driver(printer);
    RunScreenshots(printer, driver, arguments, steps);
  }
  // What the steps stored reaches a queue's lpoptions in the same run, as with tarken sheet do.
  opened.Commit();
  return kExitSuccess;
}

// Failures as tarken reports them; with a display, also in a dialog, since a window's program may
// have been started where nobody reads its standard error.
void ShowInADialog(const std::string& message) {
  if (qApp != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QMessageBox::critical(nullptr, QStringLiteral("tarken-properties"), QString::fromStdString(message));
  }
}
const frontend::FailureReport kReport{"tarken-properties: ", frontend::ExitStatuses::kCommandLine, ShowInADialog};

// Without a display Qt's platform tells of each window feature it lacks; only its errors are ours
// to report.
void KeepQtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

// The program without its last check of standard output.
int RunProgram(int argc, char** argv) {
  // Qt's own options go to QApplication; tarken's are read from the rest.
  gui::QtArguments qt_arguments(argc, argv);
  Arguments arguments;
  try {
    arguments = ParseArguments(qt_arguments.own_argc(), qt_arguments.own_argv());
  } catch (const UsageError& error) {
    return frontend::ReportFailure(error, kReport);
  }
  if (arguments.invocation.asks_for_version) {
    std::cout << "tarken-properties " << TARKEN_VERSION << "\n";
    return kExitSuccess;
  }
  if (arguments.help) {
    std::cout << kUsage;
    return kExitSuccess;
  }
  // Pictures are made without a display.
  if (arguments.screenshot_folder) {
    qt_arguments.ForcePlatform("offscreen");
    qInstallMessageHandler(KeepQtErrorsOnly);
  } else if (const std::optional<std::string> missing = gui::MissingDisplay(
                 gui::CurrentDisplayEnvironment(qt_arguments.Value("-platform"), qt_arguments.Value("-display")))) {
    return frontend::ReportFailure(kExitFailure, *missing, kReport);
  }
  // Qt takes the options that apply to its platform and leaves the others (-display offscreen).
  QApplication application(qt_arguments.qt_argc(), qt_arguments.qt_argv());
  // The desktop matches the window to its entry and icon (desktop/) by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tarken.Properties"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tarken.Properties")));
  // The sheet's own look, unless the user asked Qt for a style.
  gui::UseSheetLook(application, !qt_arguments.AsksForStyle() && qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"));
  try {
    return Run(arguments);
  } catch (const std::exception& error) {
    return frontend::ReportFailure(error, kReport);
  }
}

}  // namespace

int main(int argc, char** argv) {
  frontend::StandardOutput output;
  const int status = RunProgram(argc, argv);
  return frontend::StatusAfterOutput(status, output, kReport);
}
