// SPDX-License-Identifier: Apache-2.0
// One job-ticket build through the plug-in's export, on the recording host (keys in memory) and on
// the real host (keys in the SQLite settings store).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "abi/oem_exports.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/module.h"
#include "tests/support/recording_host.h"

namespace {

const std::string kPluginPath = std::string(TARKEN_LIBRARY_DIR) + "/libtarken-oem.so";

void TicketOnRecordingHost(benchmark::State& state) {
  const HMODULE plugin = LoadLibrary(kPluginPath.c_str());
  const HMODULE host = LoadLibrary(recording_host::LibraryPath().c_str());
  const auto begin = reinterpret_cast<decltype(&OEMBEGINSESSION)>(GetProcAddress(plugin, "OEMBEGINSESSION"));
  const auto insert = reinterpret_cast<decltype(&OEMINSERTPSBEFORE)>(GetProcAddress(plugin, "OEMINSERTPSBEFORE"));
  const auto end = reinterpret_cast<decltype(&OEMENDSESSION)>(GetProcAddress(plugin, "OEMENDSESSION"));
  const options::JobOptions defaults = options::FirstTimeDefaults(10);
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    recording_host::Keys()[static_cast<uint16_t>(options::kFirstSlotKey + i)] = defaults.Slot(i);
  }
  const WORD session = begin(1, host, "benchmark", nullptr, 0, 0, 0);
  for (auto _ : state) {
    char* block = nullptr;
    WORD length = 0;
    insert(session, 20, &block, &length);
    recording_host::ClearCalls();
    benchmark::DoNotOptimize(block);
    if (length == 0) state.SkipWithError("no ticket");
  }
  end(session);
  FreeLibrary(host);
  FreeLibrary(plugin);
}
BENCHMARK(TicketOnRecordingHost);

// A store in a folder of its own, with the printer "Benchmark" installed; removed at the end.
class BenchmarkStore {
 public:
  BenchmarkStore() {
    folder_ = (std::filesystem::temp_directory_path() / "tarken-bench-XXXXXX").string();
    if (mkdtemp(folder_.data()) == nullptr) throw std::runtime_error("no temporary folder");
    tarken::host::Printer::Add(*tarken::host::SettingsStore::Open(path()), kPrinter, 10);
  }
  ~BenchmarkStore() { std::filesystem::remove_all(folder_); }
  BenchmarkStore(const BenchmarkStore&) = delete;
  BenchmarkStore& operator=(const BenchmarkStore&) = delete;

  std::string path() const { return folder_ + "/settings.db"; }

  static constexpr const char* kPrinter = "Benchmark";

 private:
  std::string folder_;
};

// The ticket of an open printer: the record read from the store, the ticket built from it.
void TicketOnSqliteHost(benchmark::State& state) {
  const BenchmarkStore stored;
  const auto store = tarken::host::SettingsStore::Open(stored.path());
  tarken::host::Printer printer(*store, BenchmarkStore::kPrinter);
  for (auto _ : state) {
    const std::string ticket = printer.JobTicket();
    benchmark::DoNotOptimize(ticket.data());
  }
}
BENCHMARK(TicketOnSqliteHost);

// What every command pays first: opening the store.
void OpenStore(benchmark::State& state) {
  const BenchmarkStore stored;
  for (auto _ : state) {
    const auto store = tarken::host::SettingsStore::Open(stored.path());
    benchmark::DoNotOptimize(store.get());
  }
}
BENCHMARK(OpenStore);

// `tarken ticket` less the process: the store opened, the printer's session opened on the plug-in,
// the ticket read, all closed again.
void TicketCommandInProcess(benchmark::State& state) {
  const BenchmarkStore stored;
  for (auto _ : state) {
    const auto store = tarken::host::SettingsStore::Open(stored.path());
    tarken::host::Printer printer(*store, BenchmarkStore::kPrinter);
    const std::string ticket = printer.JobTicket();
    benchmark::DoNotOptimize(ticket.data());
  }
}
BENCHMARK(TicketCommandInProcess);

}  // namespace

BENCHMARK_MAIN();
