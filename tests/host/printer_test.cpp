// SPDX-License-Identifier: Apache-2.0
// The real host with the real plug-in: install on first use, the callbacks on the settings store.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abi/host_callbacks.h"
#include "host/host_error.h"
#include "host/plugin_session.h"
#include "host/printer.h"
#include "host/printer_description.h"
#include "host/printer_keywords.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/module.h"
#include "tests/host/store_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/test_data.h"

namespace {

using tarken::host::Printer;
using tarken::host::SettingsStore;
using tarken::host::testing::ValueOf;

// Runs the printer layer against a real settings store and a loaded plug-in library, from
// installing a printer to removing it. Installing leaves a model name and a set of option values
// in the store; opening the printer later takes the model from that record and loads the plug-in
// for it. The tests act through Printer or the callbacks, then look in the store to see what was
// recorded. The store's file lies inside the temporary folder, so the folder must stay declared
// before the store.
class PrinterTest : public ::testing::Test {
 protected:
  test_support::TemporaryFolder folder_;
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.path() + "/settings.db");
};

TEST_F(PrinterTest, OnlyTheDefaultPrinterIsInstalledOnFirstUse) {
  const std::string name = tarken::host::DefaultPrinterName();
  EXPECT_EQ(name, "Tarken Colour Copier 10");
  // Looked up before any Printer is made, so the record found further down must come from the
  // constructor.
  EXPECT_FALSE(store_->FindPrinter(name));
  {
    // The inner scope ends the session before the store is examined, so the values checked
    // afterwards are those that outlast it.
    Printer printer(*store_, name);
    EXPECT_EQ(printer.description().model, 10);
    EXPECT_EQ(printer.JobTicket(), test_support::ReadTestData("model10_defaults.ticket"));
  }
  ASSERT_TRUE(store_->FindPrinter(name));
  EXPECT_EQ(ValueOf(*store_, name, options::kDefaultsTagKey), options::kJobOptionsTag);
  // The slot packs 12345 into its upper 16 bits and leaves the lower 16 at zero, which makes
  // 0x30390000.
  EXPECT_EQ(ValueOf(*store_, name, options::kFirstSlotKey), uint32_t{12345} << 16);

  EXPECT_THROW(Printer(*store_, "Office"), tarken::host::PrinterNotInstalled);
  EXPECT_THROW(Printer::Reset(*store_, "Office"), tarken::host::PrinterNotInstalled);
  EXPECT_FALSE(store_->FindPrinter("Office")) << "an unknown printer is never installed silently";
  EXPECT_FALSE(ValueOf(*store_, "Office", options::kFirstSlotKey)) << "keys are kept per printer";
}

TEST_F(PrinterTest, APrinterAddedForAModelKeepsItAndOpensOnThatModelsPlugIn) {
  Printer::Add(*store_, "Annex", 3);
  Printer::Add(*store_, "Office", 10);
  {
    Printer printer(*store_, "Annex");
    EXPECT_EQ(printer.description().model, 3);
    Dl_info loaded{};
    // dladdr reports which shared library an address belongs to, so this checks the library really
    // loaded, not just the path the host worked out.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(printer.session().Export<FARPROC>("OEMINITDLL")), &loaded), 0);
    EXPECT_EQ(std::string(loaded.dli_fname), tarken::host::PluginLibraryPath(3));
  }
  EXPECT_EQ(store_->FindPrinter("Annex")->model_name, "Tarken Colour Copier 3");
  const std::vector<tarken::host::InstalledPrinter> listed = Printer::List(*store_);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Annex");
  EXPECT_EQ(listed[0].model, 3);
  EXPECT_EQ(listed[1].name, "Office");
  EXPECT_EQ(listed[1].model, 10);

  Printer::Reset(*store_, "Annex");
  EXPECT_EQ(Printer(*store_, "Annex").description().model, 3) << "a reset keeps the model";
  Printer::Remove(*store_, "Annex");
  EXPECT_FALSE(store_->FindPrinter("Annex"));
  // The values are stored apart from the printer's record, so a removal has to clear both; a
  // leftover tag would show that only the record went.
  EXPECT_FALSE(ValueOf(*store_, "Annex", options::kDefaultsTagKey)) << "removed with its options";
  EXPECT_THROW(Printer::Remove(*store_, "Annex"), tarken::host::PrinterNotInstalled);
}

TEST_F(PrinterTest, AddRefusesBadRequestsAndRecordsNothing) {
  Printer::Add(*store_, "Office", 10);
  struct Case {
    const char* what;
    std::string name;
    int model;
  };
  // Models 0 and 12 test both ends of the model range. The two long names fail for different
  // reasons: 256 characters is one more than the 255 accepted below, while 86 slashes is short as
  // typed and is refused only for its escaped length.
  const Case cases[] = {{"a name already used", "Office", 4},
                        {"model 0", "New", 0},
                        {"model 12", "New", 12},
                        {"no name", "", 10},
                        {"a name whose spool folder is too long", std::string(256, 'n'), 10},
                        {"a name too long once escaped", std::string(86, '/'), 10}};
  // All the refusals run against the same store, so the single printer counted afterwards covers
  // every case at once.
  for (const Case& c : cases) {
    EXPECT_THROW(Printer::Add(*store_, c.name, c.model), tarken::host::InvalidRequest) << c.what;
  }
  EXPECT_EQ(Printer::List(*store_).size(), 1u);
  // The refused request for the same name asked for model 4, so reading 10 here shows that it did
  // not overwrite the first record.
  EXPECT_EQ(Printer(*store_, "Office").description().model, 10);
  Printer::Add(*store_, std::string(255, 'n'), 10);
  EXPECT_TRUE(store_->FindPrinter(std::string(255, 'n'))) << "a name at the limit is taken";
}

TEST_F(PrinterTest, EachModelHasItsOwnPlugInLibrary) {
  // The loop variable has to be a reference: the lookups below are compared by address and must
  // return the very entry of the table, which a copy would never match.
  for (const tarken::host::PrinterDescription& description : tarken::host::ModelDescriptions()) {
    const std::string path = tarken::host::PluginLibraryPath(description.model);
    EXPECT_EQ(path, std::string(TARKEN_LIBRARY_DIR) + "/libtarken-oem-m" + std::to_string(description.model) + ".so");
    EXPECT_EQ(tarken::host::FindModelDescription(description.model), &description);
    EXPECT_EQ(tarken::host::FindModelDescriptionNamed(description.model_name), &description);
  }
  EXPECT_EQ(tarken::host::ModelDescriptions().size(), 11u);
  EXPECT_THROW(tarken::host::PluginLibraryPath(0), tarken::host::HostError);
  EXPECT_THROW(tarken::host::PluginLibraryPath(12), tarken::host::HostError);
  EXPECT_EQ(tarken::host::FindModelDescriptionNamed("Tarken Colour Copier 12"), nullptr);
}

TEST_F(PrinterTest, AStoreThatNamesAnUnknownModelIsAHostError) {
  // The store accepts any text as a model name. Matching it to a known model is left to Printer,
  // so the error appears on opening or listing, and one such record is enough to make the whole
  // list fail.
  store_->AddPrinter({"Odd", "Some Other Copier"});
  EXPECT_THROW(Printer(*store_, "Odd"), tarken::host::HostError);
  EXPECT_THROW(Printer::List(*store_), tarken::host::HostError);
}

TEST_F(PrinterTest, CallbacksKeepPendingValuesUntilTheCommitCommand) {
  Printer::Add(*store_, "Office", 10);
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
  EXPECT_EQ(get(context, 4000, 1), tarken::host::ModelKeywords(10).count_a) << "the description's keyword count";
  set(context, bypass_slot, 17);
  EXPECT_EQ(get(context, bypass_slot, 0), 17u);
  // The ticket is built from the same view the callbacks write to: 17 shows as Postcard here while
  // the store still holds 0.
  EXPECT_NE(printer.JobTicket().find("Bypass Postcard"), std::string::npos) << "pending over committed";
  EXPECT_EQ(ValueOf(*store_, "Office", bypass_slot), 0u);
  // Command 1001 drops what is pending, so the ticket falls back to the committed 0; command 1002
  // further down stores the pending value instead.
  command(context, 1001, 0, 0, 0, 0);
  EXPECT_NE(printer.JobTicket().find("Bypass 0"), std::string::npos);

  set(context, bypass_slot, 16);
  command(context, 1002, 0, 0, 0, 1);
  EXPECT_EQ(ValueOf(*store_, "Office", bypass_slot), 16u);
  // The slot holds 16 for the real context by now, so a 0 here cannot be mistaken for that
  // printer's own value.
  EXPECT_EQ(get(0xFFFF, bypass_slot, 0), 0u) << "an unknown context names no printer";
}

TEST_F(PrinterTest, ResetForgetsTheOptionsAndInstallsAgain) {
  Printer::Add(*store_, "Office", 10);
  {
    Printer printer(*store_, "Office");
    // A zero is committed over the installed value so that the reset has a stored change to undo;
    // without it the check below would pass even if Reset did nothing.
    printer.settings().Set(options::kFirstSlotKey + 12, 0);  // Gamma and WhitePoint
    printer.settings().Commit();
  }
  Printer::Reset(*store_, "Office");
  // Two 16-bit values share this slot, 2 in the upper half and 3 in the lower.
  EXPECT_EQ(ValueOf(*store_, "Office", options::kFirstSlotKey + 12), 0x00020003u);
}

TEST_F(PrinterTest, AMissingPlugInIsAHostError) {
  // The variable replaces the library path for the whole process, so it has to be cleared again
  // before another test loads a plug-in. The check in between is an EXPECT, which carries on after
  // a failure and so still reaches the unsetenv.
  setenv("TARKEN_PLUGIN", (folder_.path() + "/missing.so").c_str(), 1);
  EXPECT_THROW(Printer::Add(*store_, "Office", 10), tarken::host::HostError);
  unsetenv("TARKEN_PLUGIN");
  EXPECT_FALSE(store_->FindPrinter("Office")) << "a failed install records no printer";
}

}  // namespace
