// SPDX-License-Identifier: Apache-2.0
// A printer removed or installed again by another process while a command has it open: every read
// of its record sees the printer whole or refuses, and never gives a record of zeros.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_error.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "tests/support/run_program.h"

namespace {

using tarken::host::Printer;
using tarken::host::SettingsStore;

class PrinterChangesTest : public ::testing::Test {
 protected:
  void SetUp() override { Printer::Add(*other_process_, "Lobby", 10); }

  test_support::TemporaryFolder folder_;
  // Two connections to one file, as two processes have them.
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.path() + "/settings.db");
  std::unique_ptr<SettingsStore> other_process_ = SettingsStore::Open(folder_.path() + "/settings.db");
};

TEST_F(PrinterChangesTest, APrinterRemovedAfterItOpenedIsRefusedNotReadAsZeros) {
  Printer printer(*store_, "Lobby");
  Printer::Remove(*other_process_, "Lobby");
  EXPECT_THROW(printer.LoadOptions(), tarken::host::PrinterNotInstalled);
  EXPECT_THROW(printer.JobTicket(), tarken::host::PrinterNotInstalled);
}

TEST_F(PrinterChangesTest, APrinterInstalledAgainIsReadWholeOrRefusedForAnotherModel) {
  Printer printer(*store_, "Lobby");
  Printer::Remove(*other_process_, "Lobby");
  Printer::Add(*other_process_, "Lobby", 10);
  EXPECT_EQ(printer.LoadOptions().bytes, options::FirstTimeDefaults(10).bytes)
      << "the same model installed again: its whole new record";

  Printer::Remove(*other_process_, "Lobby");
  Printer::Add(*other_process_, "Lobby", 3);
  try {
    printer.LoadOptions();
    ADD_FAILURE() << "a model 3 record read by a model 10 session";
  } catch (const tarken::host::HostError& error) {
    EXPECT_STREQ(error.what(), "printer 'Lobby' was installed again, for another copier model, while this command ran");
  }
}

}  // namespace
