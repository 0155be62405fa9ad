// SPDX-License-Identifier: Apache-2.0
// How the window answers while another program holds the settings store's write lock: the longest
// time its event loop went without running (a repaint, a key, a screen reader's call wait that
// long) while an Apply waits for the lock, with the busy timeout that the window opens its store
// with, and with 250 ms as the baseline. Offscreen; the hold is a second connection's
// write transaction in this process.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/sheet_window.h"
#include "gui/store_wait.h"
#include "gui/window_view.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"

namespace {

// How long the Apply waits before its wait is cancelled.
constexpr qint64 kWaitMilliseconds = 1500;

void WindowWhileTheStoreIsHeld(benchmark::State& state) {
  char folder[] = "/tmp/tarken-window-wait-XXXXXX";
  if (mkdtemp(folder) == nullptr) return state.SkipWithError("no temporary folder");
  const std::string path = std::string(folder) + "/settings.db";
  tarken::host::Printer::Add(*tarken::host::SettingsStore::Open(path), "Office", 10);
  const auto store = tarken::host::SettingsStore::Open(path, std::chrono::milliseconds(state.range(0)));
  const auto other_program = tarken::host::SettingsStore::Open(path);
  qint64 longest = 0;
  int turns = 0;
  for (auto _ : state) {
    tarken::host::Printer printer(*store, "Office");
    tarken::host::SheetDriver driver(printer);
    gui::WindowView view;
    gui::SheetWindow window(printer, driver, view);
    window.show();
    platform::input::Click(GetDlgItem(driver.FindPage("File")->window, 1005));  // a change to apply
    std::optional<tarken::host::WriteTransaction> hold;
    hold.emplace(*other_program);
    // Each turn of the event loop, timed; once the wait has lasted long enough, its Cancel.
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer turn;
    turn.setInterval(1);
    QObject::connect(&turn, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
      ++turns;
      QWidget* waiting = QApplication::activeModalWidget();
      if (now >= kWaitMilliseconds && waiting != nullptr && waiting->objectName() == "waiting-for-store") {
        waiting->findChild<QPushButton*>()->click();
      }
    });
    clock.start();
    turn.start();
    window.apply_button()->click();  // waits in the box until its Cancel
    turn.stop();
    hold.reset();
    window.reject();
  }
  state.counters["longest_gap_ms"] = static_cast<double>(longest);
  state.counters["turns"] = turns;
  std::filesystem::remove_all(folder);
}

BENCHMARK(WindowWhileTheStoreIsHeld)
    ->ArgName("busy_timeout_ms")
    ->Arg(static_cast<int>(gui::kWindowStoreBusyTimeout.count()))
    ->Arg(250)  // the busy timeout the window had before, for comparison
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
