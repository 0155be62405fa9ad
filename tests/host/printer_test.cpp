// The real host with the real plug-in: install on first use, the callbacks on the settings store.
#include <gtest/gtest.h>

#include <string>

#include "host/host_error.h"
#include "host/printer.h"
#include "host/printer_keywords.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/module.h"
#include "plugin/host_callbacks.h"
#include "tests/support/run_program.h"
#include "tests/support/test_data.h"

namespace {

using tarken::host::Printer;
using tarken::host::SettingsStore;

class PrinterTest : public ::testing::Test {
 protected:
  test_support::TemporaryFolder folder_;
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.path() + "/settings.db");
};

TEST_F(PrinterTest, FirstUseInstallsThePrinterWithItsDefaultsCommitted) {
  EXPECT_FALSE(store_->FindPrinter("Office"));
  {
    Printer printer(*store_, "Office");
    EXPECT_EQ(printer.JobTicket(), test_support::ReadTestData("model10_defaults.ticket"));
  }
  ASSERT_TRUE(store_->FindPrinter("Office"));
  EXPECT_EQ(store_->Read("Office", options::kDefaultsTagKey), options::kJobOptionsTag);
  EXPECT_EQ(store_->Read("Office", options::kFirstSlotKey), uint32_t{12345} << 16);
  EXPECT_FALSE(store_->Read("Other", options::kFirstSlotKey)) << "keys are kept per printer";
}

TEST_F(PrinterTest, CallbacksKeepPendingValuesUntilTheCommitCommand) {
  Printer printer(*store_, "Office");
  tarken::host::PluginSession& session = printer.session();
  // The callbacks as the plug-in finds them: by name in the host's module.
  const auto get = reinterpret_cast<host_callbacks::GetDword>(GetProcAddress(session.host_module(), "DRVGetDword"));
  const auto set = reinterpret_cast<host_callbacks::SetDword>(GetProcAddress(session.host_module(), "DRVSetDword"));
  const auto command =
      reinterpret_cast<host_callbacks::DoCommand>(GetProcAddress(session.host_module(), "DRVDoCommand"));
  ASSERT_TRUE(get && set && command);
  const WORD context = session.host_context();
  const WORD bypass_slot = options::kFirstSlotKey + 3;  // bytes 12 to 15: Bypass, Sorter

  EXPECT_EQ(get(context, 4999, 0), 0u) << "a key never written reads 0";
  EXPECT_EQ(get(context, 4000, 1), tarken::host::CopierKeywords().count_a) << "the description's keyword count";
  set(context, bypass_slot, 17);
  EXPECT_EQ(get(context, bypass_slot, 0), 17u);
  EXPECT_NE(printer.JobTicket().find("Bypass Postcard"), std::string::npos) << "pending over committed";
  EXPECT_EQ(store_->Read("Office", bypass_slot), 0u);
  command(context, 1001, 0, 0, 0, 0);
  EXPECT_NE(printer.JobTicket().find("Bypass 0"), std::string::npos);

  set(context, bypass_slot, 16);
  command(context, 1002, 0, 0, 0, 1);
  EXPECT_EQ(store_->Read("Office", bypass_slot), 16u);
  EXPECT_EQ(get(0xFFFF, bypass_slot, 0), 0u) << "an unknown context names no printer";
}

TEST_F(PrinterTest, ResetForgetsTheOptionsAndInstallsAgain) {
  {
    Printer printer(*store_, "Office");
    printer.settings().Set(options::kFirstSlotKey + 12, 0);  // Gamma and WhitePoint
    printer.settings().Commit();
  }
  Printer::Reset(*store_, "Office");
  EXPECT_EQ(store_->Read("Office", options::kFirstSlotKey + 12), 0x00020003u);
}

TEST_F(PrinterTest, AMissingPlugInIsAHostError) {
  setenv("TARKEN_PLUGIN", (folder_.path() + "/missing.so").c_str(), 1);
  EXPECT_THROW(Printer(*store_, "Office"), tarken::host::HostError);
  unsetenv("TARKEN_PLUGIN");
  EXPECT_FALSE(store_->FindPrinter("Office")) << "a failed install records no printer";
}

}  // namespace
