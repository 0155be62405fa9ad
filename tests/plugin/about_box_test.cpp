// SPDX-License-Identifier: Apache-2.0
// The About box run by OEMABOUTDLG on a host template, as a host runs it: modally, with a record
// naming the printer and a loaded resource for the box to release, and the printer data and the
// registry filled as the host fills them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abi/about_exports.h"
#include "about/driver_files.h"
#include "platform/dialog_items.h"
#include "platform/embedded_file.h"
#include "platform/global_memory.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/module.h"
#include "platform/printer_data.h"
#include "platform/registry.h"
#include "platform/resource_block.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/recording_host.h"

extern const platform::EmbeddedFile kPluginResources[];
// A const object at namespace scope is private to its source file unless declared extern, so both
// declarations need the word and have to stay outside the unnamed namespace.
extern const unsigned kPluginResources_count;

namespace {

constexpr int kLineText = 1546;
// Has to match the caption of static 1546 in the template below. Finding it after a run means that
// the box did not write the line.
constexpr char kTemplateLine[] = "the template's line";
// Buttons 1 and 2 carry the ids IDOK and IDCANCEL, which the tests press by those names.
constexpr char kAboutTemplate[] =
    "caption \"About\"\n"
    "size 220 70\n"
    "style popup caption sysmenu modalframe\n"
    "static 1546 \"the template's line\" 10 10 200 8\n"
    "push 1 \"OK\" 60 50 40 14 default tabstop\n"
    "push 2 \"Cancel\" 110 50 40 14 tabstop\n";
// The size leaves out the literal's terminating zero, which is not part of the template text.
const platform::EmbeddedFile kHostFiles[] = {
    {"ABOUT.dlg", reinterpret_cast<const unsigned char*>(kAboutTemplate), sizeof kAboutTemplate - 1}};

constexpr char kPrinter[] = "Copier on the third floor";
constexpr char kModel[] = "Model Ten";
// Has to equal the plug-in's string 5237, because the tests file registry values under this name
// and expect the box to find them.
constexpr char kStandInModel[] = "Tarken Colour Copier";  // string 5237

std::string DriverKey(const std::string& model) { return kPrinterDriversKey + model; }

// A null pointer leaves the value out, which differs from storing an empty text. With both null,
// the model gets no key at all.
void SetDriverFiles(const std::string& model, const char* driver, const char* data_file) {
  if (driver != nullptr) platform::SetRegistryText(HKEY_LOCAL_MACHINE, DriverKey(model), "Driver", driver);
  if (data_file != nullptr) platform::SetRegistryText(HKEY_LOCAL_MACHINE, DriverKey(model), "Data File", data_file);
}

// Reads the line when the box has opened, then presses a button (0: none).
class ButtonDriver final : public platform::ModalDialogDriver {
 public:
  // The line is read before the button is pressed, because the press ends the dialog and its
  // controls with it.
  void Run(HWND dialog) override {
    ++runs;
    line = platform::DescribeWindow(GetDlgItem(dialog, kLineText))->caption;
    if (before_button) before_button(dialog);
    if (button != 0) platform::input::Click(GetDlgItem(dialog, button));
  }
  int button = IDOK;
  // A plain function pointer, so a lambda given here cannot capture anything.
  void (*before_button)(HWND) = nullptr;
  // Tells a test that the box really opened, so that a line it compares was read in this run.
  int runs = 0;
  std::string line;
};

class AboutBoxTest : public ::testing::Test {
 protected:
  // The registry and the printer data are emptied before they are filled, so values left by an
  // earlier test cannot answer a lookup.
  void SetUp() override {
    platform::AttachModuleResources(plugin_.host_module(), kHostFiles, 1);
    platform::testing::ClearRegistry();
    platform::testing::ClearPrinterData();
    platform::SetPrinterText(kPrinter, kPrinterDataModelName, kModel);
    platform::SetModalDialogDriver(&driver_);
    SetPrinterName(kPrinter);
  }
  // The driver is unregistered and the plug-in's own resources are attached again before the
  // members die, since both registrations hold pointers into this fixture.
  void TearDown() override {
    platform::SetModalDialogDriver(nullptr);
    platform::AttachModuleResources(plugin_.module(), kPluginResources, kPluginResources_count);
    platform::testing::ClearRegistry();
    platform::testing::ClearPrinterData();
    EXPECT_EQ(platform::testing::OpenRegistryKeys(), 0u);
  }

  // Clears the field, then copies at most its size. A name as long as the field therefore stays
  // without a terminator, as a host may deliver it.
  void SetPrinterName(const char* name) {
    std::memset(about_.PrinterName, 0, sizeof about_.PrinterName);
    std::memcpy(about_.PrinterName, name, std::min(std::strlen(name), sizeof about_.PrinterName));
  }

  // Runs the box; checks that it released the resource and left no memory or keys behind.
  int RunBox() {
    // Loaded for each run, because the box releases it.
    about_.Resource = platform::LoadResourceBlock(plugin_.host_module(), "ABOUT.dlg");
    EXPECT_NE(about_.Resource, 0);
    // Counted after the resource was loaded, so its block is included. One less afterwards means
    // that the box freed whatever it allocated itself and the resource as well.
    const std::size_t blocks_before = platform::testing::LiveGlobalBlocks();
    recording_host::ClearCalls();
    const int result = DialogBoxParam(plugin_.host_module(), "ABOUT", 0, plugin_.Export<DLGPROC>("OEMABOUTDLG"),
                                      reinterpret_cast<LPARAM>(&about_));
    EXPECT_FALSE(platform::IsResourceLoaded(about_.Resource)) << "the box releases the host's resource";
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before - 1) << "only the resource's block is gone";
    EXPECT_EQ(platform::testing::OpenRegistryKeys(), 0u);
    EXPECT_TRUE(recording_host::Calls().empty()) << "the box uses no session";
    return result;
  }

  // Replaces the plug-in's string table by one without the given strings, until the test ends.
  void RemoveStrings(std::vector<std::string> ids) {
    for (unsigned i = 0; i < kPluginResources_count; ++i) {
      const platform::EmbeddedFile& file = kPluginResources[i];
      if (std::strcmp(file.name, "strings.txt") != 0) {
        files_.push_back(file);
        continue;
      }
      std::string table(reinterpret_cast<const char*>(file.bytes), file.size);
      for (const std::string& id : ids) {
        // The newline before and the tab after the id make it match a whole id at the start of a
        // line, not digits inside a longer id or a text.
        const std::size_t line = table.find("\n" + id + "\t");
        ASSERT_NE(line, std::string::npos) << id;
        // Removes the line with its closing newline and keeps the newline before it. With newlines
        // at 10 and 25, it erases the 15 characters from 11 to 25.
        table.erase(line + 1, table.find('\n', line + 1) - line);
      }
      // Kept in a member because the file entry stores just a pointer to the bytes, which the
      // local table would take with it.
      strings_ = table;
      files_.push_back({file.name, reinterpret_cast<const unsigned char*>(strings_.data()), strings_.size()});
    }
    // Attached after the loop, since adding entries can move the array whose address is handed
    // over.
    platform::AttachModuleResources(plugin_.module(), files_.data(), static_cast<unsigned>(files_.size()));
  }

  test_support::PluginUnderTest plugin_;
  ButtonDriver driver_;
  HostAboutData about_{};
  std::string strings_;
  std::vector<platform::EmbeddedFile> files_;
};

TEST_F(AboutBoxTest, TheLineNamesTheModelsDriverFilesFromTheRegistry) {
  struct Case {
    const char* what;
    const char* driver;
    const char* data_file;
    const char* line;
  };
  // A missing value leaves its place empty but keeps the comma, so the line has the same form in
  // all four cases.
  const Case cases[] = {
      {"both values", "libtarken-host.so", "libtarken-oem.so", "Driver files: libtarken-host.so, libtarken-oem.so"},
      {"no Data File value", "libtarken-host.so", nullptr, "Driver files: libtarken-host.so, "},
      {"no Driver value", nullptr, "libtarken-oem.so", "Driver files: , libtarken-oem.so"},
      {"no key for the model", nullptr, nullptr, "Driver files: , "},
  };
  for (const Case& c : cases) {
    // Without this, the values of the case before would still be found where this case leaves one
    // out.
    platform::testing::ClearRegistry();
    SetDriverFiles(kModel, c.driver, c.data_file);
    // A second model with other values shows that the lookup goes by the model's name and does not
    // take whichever key exists.
    SetDriverFiles("Some Other Model", "other.so", "other.dat");
    EXPECT_EQ(RunBox(), 1) << c.what;
    EXPECT_EQ(driver_.line, c.line) << c.what;
  }
}

TEST_F(AboutBoxTest, CancelClosesTheBoxExactlyAsOkDoes) {
  SetDriverFiles(kModel, "a.so", "b.dat");
  // Both buttons give the result 1, so the host cannot tell from it which one was pressed.
  for (const int button : {IDOK, IDCANCEL}) {
    driver_.button = button;
    EXPECT_EQ(RunBox(), 1) << button;
    EXPECT_EQ(driver_.line, "Driver files: a.so, b.dat");
  }
}

TEST_F(AboutBoxTest, OtherCommandsAndMessagesAreNotHandled) {
  driver_.before_button = [](HWND dialog) {
    // Command 3 belongs to neither button. Returning FALSE leaves the message to the default
    // handling, and the box must still be running afterwards.
    EXPECT_EQ(SendMessage(dialog, WM_COMMAND, 3, 0), FALSE);
    EXPECT_EQ(SendMessage(dialog, WM_HELP, 0, 0), FALSE);
    EXPECT_TRUE(platform::IsModalDialogRunning(dialog));
  };
  EXPECT_EQ(RunBox(), 1);
}

TEST_F(AboutBoxTest, WithoutADriverTheBoxIsClosedAndStillReleasesTheResource) {
  // Nobody presses a button now, yet the result and all the checks in RunBox stay the same.
  platform::SetModalDialogDriver(nullptr);
  EXPECT_EQ(RunBox(), 1);
}

TEST_F(AboutBoxTest, WithoutString9511TheTemplatesLineStays) {
  SetDriverFiles(kModel, "a.so", "b.dat");
  RemoveStrings({"9511"});
  EXPECT_EQ(RunBox(), 1);
  EXPECT_EQ(driver_.line, kTemplateLine);
  // The line alone would not show that the box was opened; the count does.
  ASSERT_EQ(driver_.runs, 1);
}

TEST_F(AboutBoxTest, WithoutMemoryForTheLineTheTemplatesLineStays) {
  SetDriverFiles(kModel, "a.so", "b.dat");
  about_.Resource = platform::LoadResourceBlock(plugin_.host_module(), "ABOUT.dlg");
  // Set after the resource is loaded, as loading needs a global block too and would use up the
  // failure. That is why this test does not go through RunBox.
  platform::testing::FailNextGlobalAllocs(1);
  EXPECT_EQ(DialogBoxParam(plugin_.host_module(), "ABOUT", 0, plugin_.Export<DLGPROC>("OEMABOUTDLG"),
                           reinterpret_cast<LPARAM>(&about_)),
            1);
  // Cancels a failure that was not used, so it cannot hit a later allocation.
  platform::testing::FailNextGlobalAllocs(0);
  EXPECT_EQ(driver_.line, kTemplateLine);
  EXPECT_FALSE(platform::IsResourceLoaded(about_.Resource));
}

TEST_F(AboutBoxTest, WhenThePrinterDataCannotBeReadString5237StandsInForTheModel) {
  SetDriverFiles(kStandInModel, "stand-in.so", "stand-in.dat");
  struct Case {
    const char* what;
    const char* printer;
    bool without_5237;
    const char* line;
  };
  // The case without the string comes last, because a removed string stays away until the test
  // ends. With an empty model no key matches, and both names are empty.
  const Case cases[] = {
      {"a printer of no printer data", "Unknown printer", false, "Driver files: stand-in.so, stand-in.dat"},
      {"and no string 5237: the model stays empty", "Unknown printer", true, "Driver files: , "},
  };
  for (const Case& c : cases) {
    if (c.without_5237) RemoveStrings({"5237"});
    SetPrinterName(c.printer);
    EXPECT_EQ(RunBox(), 1) << c.what;
    EXPECT_EQ(driver_.line, c.line) << c.what;
  }
}

// Whatever the printer data holds, the model name is cut and terminated within its 32 bytes
// before the registry path is made from it.
TEST_F(AboutBoxTest, TheModelNameStaysWithinItsThirtyTwoBytes) {
  // Values are stored under the 31-character and the 32-character name, so the line tells which of
  // them the box looked up.
  const std::string full(32, 'M');
  SetDriverFiles(full.substr(0, 31), "cut.so", "cut.dat");
  SetDriverFiles(full, "whole.so", "whole.dat");
  SetDriverFiles(kStandInModel, "stand-in.so", "stand-in.dat");
  struct Case {
    const char* what;
    std::vector<BYTE> data;
    const char* line;
  };
  // In the first case the last of the 32 bytes gives way to the terminator, leaving 31 letters. In
  // the second, 31 letters and a zero fill the space exactly. 33 bytes do not fit, so the query
  // fails and string 5237 takes over.
  const Case cases[] = {
      {"32 bytes and no terminator", std::vector<BYTE>(full.begin(), full.end()), "Driver files: cut.so, cut.dat"},
      {"31 characters and a terminator",
       [&] {
         std::vector<BYTE> bytes(full.begin(), full.end() - 1);
         bytes.push_back(0);
         return bytes;
       }(),
       "Driver files: cut.so, cut.dat"},
      {"33 bytes: the query fails", std::vector<BYTE>(33, 'M'), "Driver files: stand-in.so, stand-in.dat"},
  };
  for (const Case& c : cases) {
    // Stored as raw bytes, so that data without a terminator can be set up at all.
    platform::SetPrinterData(kPrinter, kPrinterDataModelName, REG_BINARY, c.data);
    EXPECT_EQ(RunBox(), 1) << c.what;
    EXPECT_EQ(driver_.line, c.line) << c.what;
  }
}

TEST_F(AboutBoxTest, APrinterNameThatFillsItsFieldIsReadWithinIt) {
  // Fills the field to its last byte with no terminator. The printer data is stored under the full
  // name, so losing or adding a single character would miss it and the model would not be found.
  const std::string name(kAboutPrinterNameSize, 'P');
  SetPrinterName(name.c_str());
  platform::SetPrinterText(name, kPrinterDataModelName, kModel);
  SetDriverFiles(kModel, "a.so", "b.dat");
  EXPECT_EQ(RunBox(), 1);
  EXPECT_EQ(driver_.line, "Driver files: a.so, b.dat");
}

TEST_F(AboutBoxTest, RegistryValuesAreReadWithinTheirSixtyFourBytes) {
  const auto text = [](std::size_t length, bool terminated) {
    std::vector<BYTE> bytes(length, 'd');
    if (terminated) bytes.push_back(0);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> value;
    std::string read;
    DWORD count;
  };
  // The count is the number of bytes the registry delivered, not the length of the text: 64 for a
  // text cut to 63, and 2 for "dd", which gets its terminator added. A value of 65 bytes does not
  // fit, so it gives 0 and an empty text.
  const Case cases[] = {
      {"64 bytes and no terminator: cut to 63", text(64, false), std::string(63, 'd'), 64},
      {"63 characters and a terminator", text(63, true), std::string(63, 'd'), 64},
      {"65 bytes: too long to read", text(65, false), "", 0},
      {"2 bytes without a terminator", text(2, false), "dd", 2},
  };
  for (const Case& c : cases) {
    platform::SetRegistryValue(HKEY_LOCAL_MACHINE, DriverKey(kModel), "Driver", REG_SZ, c.value);
    char buffer[about::kDriverTextSize];
    // Filled with a letter, so a missing terminator would show up as extra characters in the
    // comparison.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(about::ReadDriverFile(kModel, buffer, sizeof buffer), c.count) << c.what;
    EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), c.read) << c.what;
  }
  // The old content must be gone after a failed lookup, or the box would show it as a file name.
  char buffer[about::kDriverTextSize] = "left over";
  EXPECT_EQ(about::ReadDriverDataFile("No Such Model", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
