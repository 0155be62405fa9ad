// SPDX-License-Identifier: Apache-2.0
// The host's property-sheet driver with the real plug-in on a store of its own: the pages it opens,
// and what its end, Apply, Ok and a failing store leave stored.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_error.h"
#include "host/printer.h"
#include "host/printer_settings.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/store_error.h"
#include "options/job_options.h"
#include "platform/dialog_items.h"
#include "platform/module.h"
#include "platform/user_input.h"
#include "platform/window_tree.h"
#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

using testing::SqliteShell;
using testing::TestFolder;
namespace input = platform::input;

// Works property sheets through their real window controls on a store in a scratch folder, then
// judges each outcome by what is stored. The fixture installs one printer, "Office", of model 10;
// a test opens a SheetDriver on it, clicks controls, and ends with Apply, Ok or the driver's
// destruction. Results are mostly read through a second Printer, so a value still pending in
// printer_'s session cannot pass for a stored one. The tests at the end need no sheet: they check
// how changes from two sheets merge and how two sets of values compare.
constexpr int kProcessAndHold = 1004, kPreflightAndHold = 1005, kCollate = 1021;

class SheetDriverTest : public ::testing::Test {
 protected:
  // An ASSERT here leaves only this helper, so after a failed click the calling test still runs
  // on. The null check has to come first because the next line dereferences the page.
  void Click(SheetDriver& driver, const char* page, int id) {
    ASSERT_NE(driver.FindPage(page), nullptr) << page;
    ASSERT_TRUE(input::Click(GetDlgItem(driver.FindPage(page)->window, id))) << page << " " << id;
  }

  // The ticket's line for a keyword, as a fresh printer (its own session) reads the store.
  std::string StoredLine(const std::string& keyword) {
    const std::string ticket = Printer(*store_, "Office").JobTicket();
    // The closing space ends the keyword, so "Collate" does not match a longer word that begins
    // the same way.
    const std::string start = "%%TARKEN: " + keyword + " ";
    const std::size_t at = ticket.find(start);
    if (at == std::string::npos) return "no " + keyword;
    // The value runs from after the start text to the carriage return. For "%%TARKEN: Collate
    // on\r\n" found at 100, the start text is 18 long and the '\r' is at 120, so 120 - 100 - 18 =
    // 2 characters, "on", are returned.
    return ticket.substr(at + start.size(), ticket.find('\r', at) - at - start.size());
  }

  // The order of these three members matters: the store file needs the folder, and the printer
  // needs the store. Destruction runs backwards, so the store is closed before its folder is
  // removed.
  TestFolder folder_;
  std::unique_ptr<SettingsStore> store_ = SettingsStore::Open(folder_.File("settings.db"));
  // AddPrinter runs as an argument, so "Office" is installed before the Printer is constructed on
  // it.
  Printer printer_{*store_, testing::AddPrinter(*store_, "Office")};
};

TEST_F(SheetDriverTest, PagesComeInPageOrderWithTheirTemplatesAndProcedures) {
  SheetDriver driver(printer_);
  struct Expected {
    const char* title;
    UINT template_id;
    const char* lookup_name;
  };
  const Expected expected[] = {{"File", 117, "SpoolDlgProc"},
                               {"Color", 104, "ColorDlgProc"},
                               {"Extras", 126, "ExtraDlgProc"},
                               {"Tray", 124, "TrayDlgProc"},
                               {"Info", 114, "UserInfoDlgProc"}};
  const std::vector<SheetPage> pages = driver.pages();
  ASSERT_EQ(pages.size(), std::size(expected));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].title, expected[i].title);
    EXPECT_EQ(pages[i].template_id, expected[i].template_id) << expected[i].title;
    EXPECT_TRUE(pages[i].template_name.empty());
    // The export's own name when the plug-in exports the page's procedure, none when it does not.
    std::string export_name = expected[i].lookup_name;
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& c : export_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool exported = GetProcAddress(printer_.session().plugin(), expected[i].lookup_name) != nullptr;
    EXPECT_EQ(pages[i].procedure, exported ? export_name : "") << expected[i].title;
  }
  // Pins one page to a real export name. Without this the loop would also pass if no lookup found
  // anything and every procedure were empty.
  EXPECT_EQ(pages[0].procedure, "SPOOLDLGPROC");

  EXPECT_EQ(driver.FindPage("tRAY")->window, pages[3].window) << "titles are found in any case";
  EXPECT_EQ(driver.FindPage("Quality"), nullptr);
  EXPECT_FALSE(driver.changed());
}

TEST_F(SheetDriverTest, EachModelShowsThePagesItsRecordsMakeAndListsTheOthers) {
  struct Expected {
    int model;
    std::vector<std::string> titles;
    std::vector<std::pair<unsigned, std::string>> left_out;
  };
  const std::vector<std::string> five = {"Spool Options", "Color", "Extras", "Tray Options", "Info"};
  // Models 5 and 7 keep a single page, and the records at positions 2 to 4 are reported instead. A
  // record with two faults gets both in one reason, joined by "and".
  const Expected cases[] = {
      {1, five, {}},
      {4, five, {}},
      {9, five, {}},
      {5,
       {"Spool Options"},
       {{2, "the plug-in holds no template 113 and it gives no dialog procedure"},
        {3, "the plug-in holds no template 116"},
        {4, "the plug-in holds no template 105"}}},
      {7,
       {"Spool Options"},
       {{2, "the plug-in holds no template 113 and it gives no dialog procedure"},
        {3, "it chooses no template"},
        {4, "the plug-in holds no template 105"}}},
  };
  for (const Expected& c : cases) {
    const std::string name = "Model " + std::to_string(c.model);
    Printer printer(*store_, testing::AddPrinter(*store_, name, c.model));
    SheetDriver driver(printer);
    std::vector<std::string> titles;
    for (const SheetPage& page : driver.pages()) titles.push_back(page.title);
    EXPECT_EQ(titles, c.titles) << name;
    std::vector<std::pair<unsigned, std::string>> left_out;
    for (const LeftOutRecord& record : driver.left_out()) left_out.emplace_back(record.position, record.reason);
    EXPECT_EQ(left_out, c.left_out) << name;

    // What is shown works as on any model: a choice on the Spool Options page reaches the store.
    ASSERT_TRUE(input::Click(GetDlgItem(driver.FindPage("Spool Options")->window, 1005)));
    driver.Ok();
    // Control 1005 yields "Spool Hold" on these models, while on the fixture's model 10 the same
    // id yields "Preflight".
    EXPECT_NE(printer.JobTicket().find("%%TARKEN: Spool Hold\r\n"), std::string::npos) << name;
  }
}

TEST_F(SheetDriverTest, ARecordThatCannotMakeAWorkingPageSaysWhy) {
  const HMODULE plugin = printer_.session().plugin();
  const auto procedure = reinterpret_cast<DLGPROC>(GetProcAddress(plugin, "SPOOLDLGPROC"));
  // Builds a zeroed record with just the fields under test set, so each row below differs from the
  // good first row only in what it names.
  const auto record = [&](DWORD size, const char* page_template, DLGPROC page_procedure) {
    PROPSHEETPAGE page{};
    page.dwSize = size;
    page.hInstance = plugin;
    page.pszTemplate = page_template;
    page.pfnDlgProc = page_procedure;
    return page;
  };
  struct Case {
    PROPSHEETPAGE record;
    std::string reason;
  };
  // An empty reason means that the record makes a page. A template given by number is reported
  // bare, one given by name in quotes, and the last row has two faults to show that both are told.
  const Case cases[] = {
      {record(38, MAKEINTRESOURCE(123), procedure), ""},
      {record(40, MAKEINTRESOURCE(123), procedure), "its size tag is 40, not 38"},
      {record(38, nullptr, procedure), "it chooses no template"},
      {record(38, MAKEINTRESOURCE(116), procedure), "the plug-in holds no template 116"},
      {record(38, "SPOOL", procedure), "the plug-in holds no template \"SPOOL\""},
      {record(38, MAKEINTRESOURCE(123), nullptr), "it gives no dialog procedure"},
      {record(38, MAKEINTRESOURCE(113), nullptr), "the plug-in holds no template 113 and it gives no dialog procedure"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhyRecordMakesNoPage(c.record), c.reason);
}

TEST_F(SheetDriverTest, EndingWithTheSheetOpenStoresNothing) {
  {
    SheetDriver driver(printer_);
    Click(driver, "File", kProcessAndHold);
    // Proves that the click registered; otherwise the unchanged store below would prove nothing.
    EXPECT_TRUE(driver.changed());
  }
  EXPECT_EQ(StoredLine("Spool"), "Delete");
  // printer_ has lived through the sheet, while the other Printer starts from the store alone. A
  // change left pending in the old session would make the two tickets differ.
  EXPECT_EQ(printer_.JobTicket(), Printer(*store_, "Office").JobTicket())
      << "the printer's session holds nothing pending after the sheet's end";
}

TEST_F(SheetDriverTest, ApplyCommitsAndKeepsTheSheetOpenOkClosesIt) {
  {
    SheetDriver driver(printer_);
    Click(driver, "File", kProcessAndHold);
    driver.Apply();
    EXPECT_TRUE(driver.is_open());
    EXPECT_FALSE(driver.changed());
    EXPECT_EQ(StoredLine("Spool"), "RipOnly");
    // Made after the Apply and never committed, so the end of this scope must drop it and leave
    // the applied "RipOnly".
    Click(driver, "File", kPreflightAndHold);
  }
  EXPECT_EQ(StoredLine("Spool"), "RipOnly") << "the change after Apply was cancelled";

  SheetDriver driver(printer_);
  EXPECT_EQ(platform::DescribeWindow(GetDlgItem(driver.FindPage("File")->window, kProcessAndHold))->checked, 1)
      << "the next sheet opens on the stored choice";
  Click(driver, "File", kPreflightAndHold);
  driver.Ok();
  EXPECT_FALSE(driver.is_open());
  // A closed sheet gives no pages, so a lookup returns null and not a window that is gone.
  EXPECT_TRUE(driver.pages().empty());
  EXPECT_EQ(driver.FindPage("File"), nullptr);
  EXPECT_EQ(StoredLine("Spool"), "Preflight");
}

TEST_F(SheetDriverTest, OkOnAStoreThatRefusesTheCommitRaisesTheStoreError) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "needs the sqlite3 shell";
  // A short time limit on a connection of its own keeps the test from waiting long for the lock
  // that is taken below.
  auto impatient = SettingsStore::Open(folder_.File("settings.db"), std::chrono::milliseconds(50));
  Printer printer(*impatient, "Office");
  SheetDriver driver(printer);
  Click(driver, "File", kProcessAndHold);

  SqliteShell other_process(folder_.File("settings.db"));
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. Run
  // returns only after the shell has echoed back, so the lock is held before Ok tries to commit.
  other_process.Run("BEGIN IMMEDIATE;");
  // A try block and not EXPECT_THROW, because the caught error itself is examined.
  try {
    driver.Ok();
    ADD_FAILURE() << "Ok stored while another process held the store";
  } catch (const StoreError& error) {
    EXPECT_TRUE(IsStoreBusy(error)) << error.what();
  }
  EXPECT_FALSE(IsStoreBusy(StoreError("settings.db", "file is not a database")));
  other_process.Run("ROLLBACK;");
  ASSERT_EQ(other_process.Finish(), 0);
  EXPECT_EQ(StoredLine("Spool"), "Delete");
}

TEST_F(SheetDriverTest, TwoSheetsOnOnePrinterKeepBothChanges) {
  SheetDriver first(printer_);
  // Another window: a store connection and a session of its own.
  auto other_store = SettingsStore::Open(folder_.File("settings.db"));
  Printer other_printer(*other_store, "Office");
  SheetDriver second(other_printer);
  Click(second, "Tray", kCollate);
  // No value means that the store agrees with what this sheet shows; the second sheet's click is
  // still only pending.
  EXPECT_EQ(first.StoredRecordIfChanged(), std::nullopt) << "nothing stored yet";
  second.Apply();
  const std::optional<StoredValues> seen = first.StoredRecordIfChanged();
  ASSERT_TRUE(seen.has_value()) << "the first sheet sees the other's Apply";

  // The first sheet still shows Collate off; its Apply stores only the spool choice it changed.
  Click(first, "File", kProcessAndHold);
  // This sheet opened with Collate off and the store now has it on. Writing the whole record would
  // turn it off again, so only fields changed since the sheet's own starting point may be written.
  first.Apply();
  EXPECT_EQ(StoredLine("Spool"), "RipOnly");
  EXPECT_EQ(StoredLine("Collate"), "on") << "the other sheet's change stays";
  ASSERT_TRUE(first.StoredRecordIfChanged().has_value()) << "the first sheet still shows Collate off";

  // And the other way round: the second sheet's next change keeps the first one's.
  Click(second, "Tray", kCollate);
  // The second click turns Collate back off. This sheet last saw the store before "RipOnly" was
  // applied, so its old spool value must not be written along.
  second.Ok();
  EXPECT_EQ(StoredLine("Spool"), "RipOnly");
  EXPECT_EQ(StoredLine("Collate"), "off");

  // Made afresh, the first sheet shows what is stored and sees no difference.
  first.Reopen();
  EXPECT_EQ(first.StoredRecordIfChanged(), std::nullopt);
  EXPECT_FALSE(first.changed());
  EXPECT_EQ(platform::DescribeWindow(GetDlgItem(first.FindPage("File")->window, kProcessAndHold))->checked, 1);
  EXPECT_EQ(first.pages().size(), 5u);
}

TEST_F(SheetDriverTest, ApplyOnARemovedPrinterStoresNothingAndSaysSo) {
  SheetDriver driver(printer_);
  auto other_store = SettingsStore::Open(folder_.File("settings.db"));
  // Removed through another connection, so the open sheet learns of it only when it next goes to
  // the store.
  Printer::Remove(*other_store, "Office");
  EXPECT_THROW(driver.StoredRecordIfChanged(), PrinterNotInstalled);
  Click(driver, "File", kProcessAndHold);
  EXPECT_THROW(driver.Apply(), PrinterNotInstalled);
  EXPECT_THROW(driver.Ok(), PrinterNotInstalled);
  EXPECT_TRUE(driver.is_open());
  // A failed commit must neither leave values behind under the removed name nor bring the printer
  // back.
  EXPECT_TRUE(store_->ReadValues("Office").values.empty());
  EXPECT_FALSE(store_->FindPrinter("Office").has_value());
}

// The reverse of ValuesOf. A slot without a stored value becomes 0, and keys outside the slot
// range, such as 4301 below, are ignored.
options::JobOptions RecordOf(const StoredValues& values) {
  options::JobOptions record;
  for (std::size_t slot = 0; slot < options::kSlotCount; ++slot) {
    const auto found = values.find(static_cast<uint16_t>(options::kFirstSlotKey + slot));
    record.SetSlot(slot, found == values.end() ? 0 : found->second);
  }
  return record;
}

// The stored values of a record: its 70 slots.
StoredValues ValuesOf(const options::JobOptions& record) {
  StoredValues values;
  for (std::size_t slot = 0; slot < options::kSlotCount; ++slot) {
    values[static_cast<uint16_t>(options::kFirstSlotKey + slot)] = record.Slot(slot);
  }
  return values;
}

TEST(ChangesOverTest, FieldsThatShareASlotMergeOneByOne) {
  using options::Field;
  // Offsets count bytes and a slot holds four, so two 16-bit fields can share one stored value.
  // The test depends on this: merging whole slots would lose either Bypass or Sorter.
  ASSERT_EQ(options::Info(Field::Bypass).offset / 4, options::Info(Field::Sorter).offset / 4) << "one slot";
  options::JobOptions base = options::FirstTimeDefaults(10);
  options::JobOptions mine = base, theirs = base;
  options::SetWord(mine, Field::Bypass, 3);
  options::SetText(mine, Field::DocOwner, "Ann");
  options::SetWord(theirs, Field::Sorter, 2);
  options::SetWord(theirs, Field::Gamma, 1);
  StoredValues pending = ValuesOf(mine);
  // Both sides have this key and the base does not. It belongs to no field, so the pending 7
  // replaces the stored 5 as a whole.
  pending[4301] = 7;  // a key outside the record, changed
  StoredValues now = ValuesOf(theirs);
  now[4301] = 5;

  StoredValues merged = now;
  // The result holds only what has to be written, so it is laid over the current values just as a
  // commit would do.
  for (const auto& [key, value] : ChangesOver(ValuesOf(base), pending, now)) merged[key] = value;
  const options::JobOptions result = RecordOf(merged);
  EXPECT_EQ(options::Word(result, Field::Bypass), 3);
  EXPECT_EQ(options::Word(result, Field::Sorter), 2);
  EXPECT_EQ(options::Word(result, Field::Gamma), 1);
  EXPECT_EQ(options::Text(result, Field::DocOwner), "Ann");
  EXPECT_EQ(merged[4301], 7u);
  // The store has moved on from the base here, yet a sheet without changes of its own must not
  // write the old values back.
  EXPECT_TRUE(ChangesOver(ValuesOf(base), ValuesOf(base), now).empty()) << "nothing changed, nothing stored";
}

// Zero and absent must match from either side, so the cases put the extra key on the left and on
// the right in turn.
TEST(SameValuesTest, AMissingKeyCountsAsZero) {
  EXPECT_TRUE(SameValues({{1, 0}, {2, 5}}, {{2, 5}}));
  EXPECT_TRUE(SameValues({}, {{3, 0}}));
  EXPECT_FALSE(SameValues({{2, 5}}, {{2, 6}}));
  EXPECT_FALSE(SameValues({{2, 5}}, {}));
  EXPECT_FALSE(SameValues({}, {{4, 1}}));
}

}  // namespace
}  // namespace tarken::host
