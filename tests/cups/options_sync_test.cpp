// SPDX-License-Identifier: Apache-2.0
// A queue's options kept in step with the user's lpoptions without losing a change: lpoptions
// changes made while tarken changes the record (made deterministic by stopping tarken at each
// point of its publication), kills at every point, and an options file that cannot be written.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/cups/stopped_commands.h"
#include "tests/support/run_program.h"

namespace {

using cups_test::PrintService;
using test_support::ProgramResult;
using test_support::TarkenPath;

constexpr const char* kQueue = "copier";
constexpr const char* kOther = "other";

class OptionsSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* queue : {kQueue, kOther}) {
      const ProgramResult added = service_.Run(
          service_.driver_tarken(), {"queue", "add", queue, "--device", service_.PrinterUri(), "--model", "3"});
      ASSERT_EQ(added.exit_code, 0) << added.err;
    }
    // Another queue's own options and lp's default, which no change of copier's may touch.
    ASSERT_EQ(service_.Run("lpoptions", {"-d", kOther, "-o", "Gamma=2.6", "-o", "DocComment='two words'"}).exit_code,
              0);
    other_line_ = OtherLine();
    ASSERT_NE(other_line_, "") << Lpoptions();
  }

  ProgramResult Tarken(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return service_.Run(TarkenPath(), arguments, input);
  }

  // Runs tarken stopped at the point (stopped_commands.h).
  ProgramResult Stopped(const std::string& point, const std::vector<std::string>& arguments,
                        const std::string& meanwhile, const std::string& then) const {
    return service_.Run("/bin/bash",
                        cups_test::StoppedAtArguments(TarkenPath(), store_, point, arguments, meanwhile, then));
  }

  std::string LpoptionsPath() const { return service_.Environment().at("HOME") + "/.cups/lpoptions"; }
  std::string Lpoptions() const { return test_support::ReadFile(LpoptionsPath()); }
  std::string OtherLine() const {
    const std::string text = Lpoptions();
    const std::size_t line = text.find("Default other ");
    return line == std::string::npos ? "" : text.substr(line, text.find('\n', line) - line);
  }
  // The value of copier's own option in lpoptions (as lpoptions -p shows it); "" when it has none.
  std::string Own(const std::string& name) const {
    const std::string shown = " " + service_.Run("lpoptions", {"-p", kQueue}).out;
    const std::size_t at = shown.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const std::size_t value = at + name.size() + 2;
    return shown.substr(value, shown.find_first_of(" \n", value) - value);
  }
  // The value tarken's record holds, as options show names it: "Gamma=1 (1.4)" gives "1.4".
  std::string Stored(const std::string& name) const {
    const std::string shown = Tarken({"-d", kQueue, "options", "show"}).out;
    const std::size_t at = shown.find("\n" + name + "=");
    if (at == std::string::npos) return "<absent>";
    const std::string line = shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
    const std::size_t named = line.find(" (");
    return named == std::string::npos ? line.substr(name.size() + 1) : line.substr(named + 2, line.size() - named - 3);
  }

  test_support::TemporaryFolder folder_;
  std::string store_ = folder_.path() + "/settings.db";
  PrintService service_;
  std::string other_line_;
};

// An lpoptions change made while tarken changes another field survives on both sides; one made to
// the same field loses to tarken's, which is written later. At "options-read" tarken has read the
// file and not yet locked anything; at "store-committed" the store holds the change and the new
// file is not yet in place.
TEST_F(OptionsSyncTest, AnLpoptionsChangeMadeMeanwhileSurvivesUnlessTarkenChangesTheSameField) {
  struct Case {
    const char* point;
    const char* lpoptions;     // what lpoptions sets meanwhile
    const char* tarken;        // what tarken sets
    const char* field;         // then both sides hold
    const char* lp_value;      //   lpoptions' spelling
    const char* stored_value;  //   and options show's
    const char* other_field;   // and this one, the other change
    const char* other_value;
    const char* other_stored;
  };
  const Case cases[] = {
      {"options-read", "SaveAsDPI=200dpi", "Gamma=1.4", "SaveAsDPI", "200dpi", "200dpi", "Gamma", "1.4", "1.4"},
      {"options-read", "Gamma=2.6", "Gamma=1.8", "Gamma", "1.8", "1.8", "SaveAsDPI", "200dpi", "200dpi"},
      {"options-locked", "Screening=on", "ColorModel=Gray", "Screening", "on", "on", "ColorModel", "Gray", "Gray"},
      {"options-prepared", "CorrectCMYK=on", "Gamma=1.0", "CorrectCMYK", "on", "on", "Gamma", "1.0", "1.0"},
      {"store-committed", "SaveAsDPI=72dpi", "Gamma=1.8", "SaveAsDPI", "72dpi", "72dpi", "Gamma", "1.8", "1.8"},
      {"store-committed", "Gamma=2.6", "Gamma=1.4", "Gamma", "1.4", "1.4", "SaveAsDPI", "72dpi", "72dpi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.point) + ": lpoptions " + c.lpoptions + ", tarken " + c.tarken);
    const std::string meanwhile = "lpoptions -p copier -o " + std::string(c.lpoptions) + " > /dev/null";
    const ProgramResult run = Stopped(c.point, {"-d", kQueue, "options", "set", c.tarken}, meanwhile, "CONT");
    ASSERT_EQ(run.out, "status 0\n") << run.err;
    EXPECT_EQ(run.err, "") << "no warning";
    EXPECT_EQ(Own(c.field), c.lp_value) << Lpoptions();
    EXPECT_EQ(Own(c.other_field), c.other_value) << Lpoptions();
    EXPECT_EQ(Stored(c.field), c.stored_value);
    EXPECT_EQ(Stored(c.other_field), c.other_stored);
    // The read that compared the two sides changed nothing that lpoptions holds.
    EXPECT_EQ(Own(c.field), c.lp_value) << Lpoptions();
    EXPECT_EQ(OtherLine(), other_line_);
  }
}

// Killed at any point of an options set or import of a queue, the next command finds both sides
// agreeing on the old change or the new one, the password with the rest (never the new options
// with the old password), and the other queue's options and lp's default as they were.
TEST_F(OptionsSyncTest, AKillAtAnyPointLeavesBothSidesWithTheOldChangeOrTheNew) {
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4", "Password=-"}, "old").exit_code, 0);
  const std::string record = folder_.path() + "/record";
  const std::string input = folder_.path() + "/input";
  struct Point {
    const char* name;
    bool changed;  // whether the change stands once the next command ran
  };
  constexpr Point kPoints[] = {{"options-read", false},
                               {"options-locked", false},
                               {"options-prepared", false},
                               {"store-committed", true},
                               {"options-replaced", true}};
  std::string gamma_now = "1.4";
  std::string secret_now = "old";
  int round = 0;
  for (const bool import : {false, true}) {
    for (const Point& point : kPoints) {
      ++round;
      const std::string gamma = gamma_now == "1.8" ? "2.6" : "1.8";
      const std::string secret = "s" + std::to_string(round);
      SCOPED_TRACE(std::string(import ? "import" : "set") + " killed at " + point.name);
      std::ofstream(input) << secret;
      std::vector<std::string> command = {"-d", kQueue, "options", "set", "Gamma=" + gamma, "Password=-"};
      if (import) {
        // A record with the change, made on a local printer of the same model.
        const std::string maker = "maker " + std::to_string(round);
        ASSERT_EQ(Tarken({"printers", "add", maker, "--model", "3"}).exit_code, 0);
        ASSERT_EQ(Tarken({"-d", maker, "options", "set", "Gamma=" + gamma, "Password=-"}, secret).exit_code, 0);
        ASSERT_EQ(Tarken({"-d", maker, "options", "export", record}).exit_code, 0);
        command = {"-d", kQueue, "options", "import", record};
      }
      const ProgramResult killed = service_.Run(
          "/bin/bash", cups_test::StoppedAtArguments(TarkenPath(), store_, point.name, command, "", "KILL", input));
      ASSERT_EQ(killed.out, "killed\n") << killed.err;
      if (point.changed) {
        gamma_now = gamma;
        secret_now = secret;
      }

      const ProgramResult ticket = Tarken({"-d", kQueue, "ticket"});
      ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
      EXPECT_EQ(Own("Gamma"), gamma_now) << Lpoptions();
      EXPECT_EQ(Stored("Gamma"), gamma_now);
      EXPECT_NE(ticket.out.find("%%TARKEN: Password " + secret_now + "\r\n"), std::string::npos) << ticket.out;
      EXPECT_EQ(OtherLine(), other_line_);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(service_.Environment().at("HOME") + "/.cups/.lpoptions.tarken-new"))
      << "the kill's new file goes with the next change";
}

// What tarken writes into lpoptions, libcups reads back as it was meant: texts with spaces,
// quotes and backslashes, and the other options of the queue's line as they were.
TEST_F(OptionsSyncTest, WhatTarkenWritesLibcupsReadsBack) {
  ASSERT_EQ(service_.Run("lpoptions", {"-p", kQueue, "-o", "job-sheets=standard,none"}).exit_code, 0);
  const std::string comment = "two \"quoted\" words, a 'b' and \\ c";
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "DocComment=" + comment, "Gamma=1.8"}).exit_code, 0);
  // libcups keeps what it read of the environment per thread, since the first call: a thread of
  // its own reads this service's home.
  std::map<std::string, std::string> read;
  std::thread([&] {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    if (const cups_dest_t* copier = cupsGetDest(kQueue, nullptr, count, destinations)) {
      for (int i = 0; i < copier->num_options; ++i) read[copier->options[i].name] = copier->options[i].value;
    }
    cupsFreeDests(count, destinations);
  }).join();
  EXPECT_EQ(read["DocComment"], comment);
  EXPECT_EQ(read["Gamma"], "1.8");
  EXPECT_EQ(read["job-sheets"], "standard,none");
  EXPECT_EQ(OtherLine(), other_line_);
}

// The user's options on a file system that cannot take the change: the command fails with the
// cause, and neither lpoptions nor the store changes.
TEST_F(OptionsSyncTest, AnOptionsFileThatCannotBeWrittenFailsTheCommandAndChangesNeitherSide) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system for the user's options needs root";
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4"}).exit_code, 0);
  const std::string before = Lpoptions();
  const std::string folder = service_.Environment().at("HOME") + "/.cups";
  struct Case {
    const char* what;
    const char* mount_options;
    const char* cause;
  };
  const Case cases[] = {{"a full disk", "size=16k", "No space left on device"},
                        {"a read-only home", "ro", "Read-only file system"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = folder_.path() + "/saved";
    std::filesystem::rename(folder, saved);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k"), 0) << std::strerror(errno);
    const struct Unmount {
      std::string folder, saved;
      ~Unmount() {
        ::umount2(folder.c_str(), MNT_DETACH);
        std::filesystem::remove(folder);
        std::filesystem::rename(saved, folder);
      }
    } unmount{folder, saved};
    std::ofstream(folder + "/lpoptions") << before;
    if (std::string(c.mount_options) == "ro") {
      ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    } else {
      // What is left of the file system is taken by another file.
      std::ofstream filler(folder + "/filler", std::ios::binary);
      const std::string block(1024, 'x');
      while (filler.write(block.data(), block.size())) {
      }
    }
    const ProgramResult failed = Tarken({"-d", kQueue, "options", "set", "Gamma=2.6", "Password=-"}, "new");
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_NE(failed.err.find(LpoptionsPath()), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(c.cause), std::string::npos) << failed.err;
    EXPECT_EQ(test_support::ReadFile(folder + "/lpoptions"), before);
    const ProgramResult ticket = Tarken({"-d", kQueue, "ticket"});
    EXPECT_EQ(Stored("Gamma"), "1.4");
    EXPECT_EQ(ticket.out.find("Password new"), std::string::npos) << "the store did not change";
    EXPECT_EQ(test_support::ReadFile(folder + "/lpoptions"), before);
  }
}

}  // namespace
