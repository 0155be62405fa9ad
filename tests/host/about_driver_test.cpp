// SPDX-License-Identifier: Apache-2.0
// The About box under the real host: the driver files written at install, kept in the store and
// handed to the platform whenever a printer opens, and the box that the host runs and reads.
#include "host/about_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/printer.h"
#include "host/printer_description.h"
#include "host/printer_platform_data.h"
#include "host/settings_store.h"
#include "platform/printer_data.h"
#include "platform/registry.h"
#include "tests/host/store_test_support.h"
#include "tests/support/run_program.h"

namespace {

using tarken::host::Printer;
using tarken::host::RegistryText;
using tarken::host::SettingsStore;

// The driver comes before the data file here, although the store lists the two the other way
// round.
constexpr const char* kInstalledLine = "Driver files: libtarken-host.so, libtarken-oem-m10.so";

std::string ModelKey() { return kPrinterDriversKey + std::string(tarken::host::DefaultModelDescription().model_name); }

class AboutDriverTest : public ::testing::Test {
 protected:
  // Platform state lives outside the fixture, so it is cleared on both sides of a test and nothing
  // leaks in from a neighbour or out to one.
  void SetUp() override { ForgetPlatformState(); }
  void TearDown() override { ForgetPlatformState(); }

  // What a new process starts with: the platform knows no printer and no registry key.
  static void ForgetPlatformState() {
    platform::testing::ClearRegistry();
    platform::testing::ClearPrinterData();
  }

  // Installs the printer only when the store lacks it, so a second call for the same name shows
  // what the store already holds instead of a fresh install.
  std::string AboutLine(const std::string& printer_name) {
    if (!store_->FindPrinter(printer_name)) Printer::Add(*store_, printer_name, 10);
    Printer printer(*store_, printer_name);
    const tarken::host::AboutBoxResult about = tarken::host::RunAboutBox(printer);
    EXPECT_EQ(about.result, 1);
    EXPECT_TRUE(about.released_resource) << "the box releases the host's resource";
    return about.line;
  }

  // Declaration order matters: the path is built from the folder and the store from the path, and
  // destruction in reverse order lets go of the store before the folder.
  test_support::TemporaryFolder folder_;
  std::string path_ = folder_.path() + "/settings.db";
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(path_);
};

TEST_F(AboutDriverTest, InstallingAPrinterKeepsItsDriverFilesInTheStore) {
  EXPECT_TRUE(store_->RegistryTexts("Office").empty());
  Printer::Add(*store_, "Office", 10);
  // Equality of vectors also fixes the order: "Data File" precedes "Driver" in the store, while
  // DriverFileTexts gives the driver first, hence the swapped elements below.
  const std::vector<RegistryText> installed = {{ModelKey(), "Data File", "libtarken-oem-m10.so"},
                                               {ModelKey(), "Driver", "libtarken-host.so"}};
  EXPECT_EQ(store_->RegistryTexts("Office"), installed);
  EXPECT_EQ(tarken::host::DriverFileTexts(tarken::host::DefaultModelDescription()),
            (std::vector<RegistryText>{installed[1], installed[0]}));
  EXPECT_TRUE(store_->RegistryTexts("Other").empty()) << "texts are kept per printer";

  Printer::Reset(*store_, "Office");
  EXPECT_EQ(store_->RegistryTexts("Office"), installed);
  Printer::Remove(*store_, "Office");
  EXPECT_TRUE(store_->RegistryTexts("Office").empty()) << "forgotten with the printer";
}

TEST_F(AboutDriverTest, TheBoxShowsTheDriverFilesThatTheStoreHandsToThePlatform) {
  EXPECT_EQ(AboutLine("Office"), kInstalledLine);

  // In a later process the platform knows nothing; opening the printer fills it from the store.
  ForgetPlatformState();
  EXPECT_EQ(AboutLine("Office"), kInstalledLine);

  // Only the data file is replaced, yet the driver's name must still show. Without forgetting the
  // platform state next, the old data file name could still be answered from there.
  store_->SetRegistryTexts("Office", {{ModelKey(), "Data File", "other-data.so"}});
  ForgetPlatformState();
  EXPECT_EQ(AboutLine("Office"), "Driver files: libtarken-host.so, other-data.so");
}

TEST_F(AboutDriverTest, ThePrinterIsFoundWhateverTheLengthOfItsName) {
  // Lengths 35 and 36 are neighbours, to catch an error of one character. State is forgotten on
  // each turn so that an earlier printer cannot supply the answer.
  for (const std::string& name : {std::string("P"), std::string(35, 'n'), std::string(36, 'n'),
                                  std::string("A printer whose name is far longer than the record holds")}) {
    ForgetPlatformState();
    EXPECT_EQ(AboutLine(name), kInstalledLine) << name;
  }
}

TEST_F(AboutDriverTest, AStoreMadeBeforeTheRegistryTextsGainsTheirTable) {
  if (!tarken::host::testing::SqliteShell::Available()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  // The store is closed before the shell alters its file, and the inner block ends the shell
  // before the store is opened again.
  store_.reset();
  {
    tarken::host::testing::SqliteShell shell(path_);
    shell.Run("DROP TABLE registry_texts;");
  }
  store_ = SettingsStore::Open(path_);
  // An empty answer, not a failure, shows that the table is back; the install in AboutLine then
  // writes to it.
  EXPECT_TRUE(store_->RegistryTexts("Office").empty());
  EXPECT_EQ(AboutLine("Office"), kInstalledLine);
}

}  // namespace
