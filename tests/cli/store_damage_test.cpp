// SPDX-License-Identifier: Apache-2.0
// A store whose content was overwritten while its pages stayed sound is refused as damage, never
// printed; a store of an older layout still opens and gains the current checks; `store check` finds
// the damage that the commands do not meet; and a store that may only be read serves every command
// that only reads, without leaving a file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tarken_store_test.h"

namespace {

using test_support::ProgramResult;
using test_support::ReadFile;

constexpr const char* kDamage =
    "the file is damaged (the settings of printer 'Tarken Colour Copier 10' do not match their check)";

class StoreDamageTest : public test_support::TarkenStoreTest {
 protected:
  // Runs the sqlite3 shell on the store; false when it is not installed.
  bool Sql(const std::string& statements) const {
    return std::system(("sqlite3 '" + store_ + "' \"" + statements + "\" >/dev/null 2>&1").c_str()) == 0;
  }
  std::string Sql(const std::string& query, bool) const {
    return test_support::RunProgram("/usr/bin/sqlite3", {store_, query}).out;
  }
};

TEST_F(StoreDamageTest, AnOverwrittenValueIsRefusedAsDamageAndNoWriteCoversIt) {
  ASSERT_EQ(Tarken({"options", "set", "DocComment=ZZZZZZZZZZZZ", "ColorModel=Gray"}).exit_code, 0);
  // The comment's bytes stand in the file as values; zeros in their place leave every page sound.
  std::string bytes = ReadFile(store_);
  std::size_t overwritten = 0;
  for (std::size_t at = bytes.find("ZZZZ"); at != std::string::npos; at = bytes.find("ZZZZ", at)) {
    bytes.replace(at, 4, std::string(4, '\0'));
    ++overwritten;
  }
  ASSERT_GT(overwritten, 0u);
  {
    std::ofstream file(store_, std::ios::binary | std::ios::in | std::ios::out);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (const std::vector<std::string>& command : {std::vector<std::string>{"ticket"},
                                                  {"options", "show"},
                                                  {"print", TARKEN_SOURCE_DIR "/examples/letter.ps", "--output", "-"},
                                                  {"options", "set", "Gamma=1"}}) {
    SCOPED_TRACE(command[0]);
    const ProgramResult run = Tarken(command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(kDamage), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(store_), bytes) << "a refused write changed the store";
}

TEST_F(StoreDamageTest, AStoreOfTheFirstLayoutOpensAndGainsItsChecks) {
  ASSERT_EQ(Tarken({"options", "set", "ColorModel=Gray"}).exit_code, 0);
  if (!Sql("DROP TABLE value_checks; UPDATE store_format SET version = 1;")) GTEST_SKIP() << "needs the sqlite3 shell";
  const ProgramResult ticket = Tarken({"ticket"});
  ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
  EXPECT_NE(ticket.out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  EXPECT_EQ(Sql("SELECT version FROM store_format", true), "3\n");
  EXPECT_EQ(Sql("SELECT printer FROM value_checks", true), "Tarken Colour Copier 10\n");
  ASSERT_TRUE(Sql("UPDATE settings SET value = 0 WHERE key = (SELECT min(key) FROM settings)"));
  EXPECT_NE(Tarken({"ticket"}).err.find(kDamage), std::string::npos) << "the checks it gained are checked";
}

// A store as tarken wrote it when the check covered the values only (tests/data): its sound printers
// gain checks that cover their records too, and the one whose values were damaged stays refused.
TEST_F(StoreDamageTest, AStoreOfTheSecondLayoutOpensKeepsItsDamageRefusedAndGainsChecksOfTheModel) {
  std::filesystem::create_directories(root_ / "store");
  const std::string dump = ReadFile(TARKEN_SOURCE_DIR "/tests/data/store_layout_2.sql");
  ASSERT_FALSE(dump.empty());
  if (test_support::RunProgram("/usr/bin/sqlite3", {store_}, dump).exit_code != 0) {
    GTEST_SKIP() << "needs the sqlite3 shell";
  }
  EXPECT_NE(Tarken({"ticket"}).out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  EXPECT_EQ(Sql("SELECT version FROM store_format", true), "3\n");
  EXPECT_NE(Tarken({"-d", "Office", "options", "show"}).out.find("Gamma=1 (1.4)\n"), std::string::npos);
  const ProgramResult damaged = Tarken({"-d", "Damaged", "ticket"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_NE(damaged.err.find("the file is damaged (the settings of printer 'Damaged' do not match their check)"),
            std::string::npos)
      << damaged.err;
  ASSERT_TRUE(Sql("UPDATE printers SET model_name = 'Tarken Colour Copier 4' WHERE name = 'Office'"));
  EXPECT_NE(Tarken({"-d", "Office", "ticket"}).err.find("printer 'Office' do not match their check"), std::string::npos)
      << "the check it gained covers the model";
}

// The model's name decides which copier's plug-in opens the printer: an edit of one byte of it is
// refused as damage, never taken for another model.
TEST_F(StoreDamageTest, AnEditedModelNameIsRefusedAsDamage) {
  const struct {
    const char* what;
    const char* model_name;
  } edits[] = {{"another model", "Tarken Colour Copier 4"}, {"no model", "Tarken Colour Copier 3!"}};
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.what);
    std::filesystem::remove_all(root_ / "store");
    ASSERT_EQ(Tarken({"printers", "add", "Office", "--model", "3"}).exit_code, 0);
    if (!Sql(std::string("UPDATE printers SET model_name = '") + edit.model_name + "' WHERE name = 'Office'")) {
      GTEST_SKIP() << "needs the sqlite3 shell";
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"-d", "Office", "ticket"}, {"-d", "Office", "options", "set", "Gamma=1.4"}}) {
      const ProgramResult run = Tarken(command);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("the file is damaged (the settings of printer 'Office' do not match their check)"),
                std::string::npos)
          << run.err;
    }
    EXPECT_EQ(Sql("SELECT model_name FROM printers WHERE name = 'Office'", true), std::string(edit.model_name) + "\n");
  }
}

// The commands read only what they need; `store check` reads the whole store, and names what no
// command met.
TEST_F(StoreDamageTest, StoreCheckFindsTheDamageThatTheCommandsDoNotMeet) {
  const ProgramResult missing = Tarken({"store", "check"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "tarken: settings store " + store_ + ": there is no settings store here to check\n");
  EXPECT_FALSE(std::filesystem::exists(store_)) << "a check makes no store";

  ASSERT_EQ(Tarken({"printers", "add", "Office", "--model", "3"}).exit_code, 0);
  ASSERT_EQ(Tarken({"ticket"}).exit_code, 0);
  const ProgramResult sound = Tarken({"store", "check"});
  EXPECT_EQ(sound.exit_code, 0) << sound.err;
  EXPECT_EQ(sound.out, store_ + ": no damage found (2 printers)\n");

  if (!Sql("UPDATE settings SET value = value + 1 WHERE printer = 'Office' AND key = 4301")) {
    GTEST_SKIP() << "needs the sqlite3 shell";
  }
  EXPECT_EQ(Tarken({"ticket"}).exit_code, 0) << "the default printer is sound";
  const ProgramResult damaged = Tarken({"store", "check"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(damaged.err, "tarken: settings store " + store_ +
                             ": the settings of printer 'Office' do not match their check\n"
                             "tarken: settings store " +
                             store_ + ": the file is damaged (1 finding)\n");
}

// As the superuser, whom no mode stops, the commands run as user nobody on a store of root's.
TEST_F(StoreDamageTest, AStoreThatMayOnlyBeReadServesEveryCommandThatReads) {
  ASSERT_EQ(Tarken({"options", "set", "ColorModel=Gray"}).exit_code, 0);
  const bool as_root = ::geteuid() == 0;
  std::vector<std::string> prefix;
  if (as_root) prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "store")) {
    if (entry.is_regular_file()) ::chmod(entry.path().c_str(), as_root ? 0444 : 0400);
  }
  ::chmod((root_ / "store").c_str(), 0555);
  ::chmod(root_.c_str(), 0755);
  const auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), {test_support::TarkenPath(), "--store", store_});
    words.insert(words.begin(), prefix.begin(), prefix.end());
    const std::string program = words.front();
    return test_support::RunProgram(program, std::vector<std::string>(words.begin() + 1, words.end()));
  };
  const std::vector<std::vector<std::string>> readers = {
      {"ticket"},
      {"options", "show"},
      {"options", "list"},
      {"printers", "list"},
      {"sheet", "show", "Info"},
      {"print", TARKEN_SOURCE_DIR "/examples/letter.ps", "--output", "-"},
      {"about"}};
  for (const auto& command : readers) {
    SCOPED_TRACE(command[0]);
    const ProgramResult result = run(command);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out, "");
  }
  EXPECT_NE(run({"ticket"}).out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  const ProgramResult write = run({"options", "set", "Gamma=1"});
  EXPECT_EQ(write.exit_code, 1);
  EXPECT_NE(write.err.find("the store may only be read, not changed (attempt to write a readonly database)"),
            std::string::npos)
      << write.err;

  // A store copied without its log's index, where none can be made beside it.
  ::chmod((root_ / "store").c_str(), 0700);
  std::filesystem::remove(store_ + "-shm");
  std::filesystem::remove(store_ + "-wal");
  ::chmod((root_ / "store").c_str(), 0555);
  EXPECT_NE(run({"ticket"}).out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
  ::chmod((root_ / "store").c_str(), 0700);
}

// Another user's store, made readable (0644) by its owner while the files of its log stayed theirs
// alone (0600, as SQLite made them), or left with only some of them: every command that reads works
// for user nobody, and nothing is made beside the store, also in a folder where anyone may write.
TEST_F(StoreDamageTest, AnotherUsersReadableStoreIsReadWithoutLeavingAFileBesideIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  const struct {
    const char* what;
    mode_t folder_mode;
    std::vector<const char*> removed;  // of the log's files
    mode_t log_mode;
  } cases[] = {
      {"its log's files its owner's alone", 0755, {}, 0600},
      {"the same in a folder anyone may write", 0777, {}, 0600},
      {"without its log, the log's index readable", 0777, {"-wal"}, 0644},
      {"without the log's index, the log readable", 0777, {"-shm"}, 0644},
  };
  const std::vector<std::vector<std::string>> readers = {
      {"ticket"}, {"options", "show"}, {"sheet", "show", "Info"}, {"print", "-", "--output", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_ / "store");
    ASSERT_EQ(Tarken({"options", "set", "ColorModel=Gray"}).exit_code, 0);
    for (const char* suffix : c.removed) std::filesystem::remove(store_ + suffix);
    for (const char* suffix : {"-wal", "-shm"}) ::chmod((store_ + suffix).c_str(), c.log_mode);
    ::chmod(store_.c_str(), 0644);
    ::chmod((root_ / "store").c_str(), c.folder_mode);
    ::chmod(root_.c_str(), 0755);
    const auto entries = [&] {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(root_ / "store")) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        // The log of the plug-in's messages is not the store's.
        if (entry.path().filename() != "tarken.log") {
          names.push_back(entry.path().filename().string() + " " + std::to_string(status.st_uid));
        }
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> before = entries();
    for (const auto& command : readers) {
      std::vector<std::string> words{"--reuid=65534", "--regid=65534", "--clear-groups", test_support::TarkenPath(),
                                     "--store",       store_};
      words.insert(words.end(), command.begin(), command.end());
      const ProgramResult result =
          test_support::RunProgram("/usr/bin/setpriv", words, ReadFile(TARKEN_SOURCE_DIR "/examples/letter.ps"));
      EXPECT_EQ(result.exit_code, 0) << command[0] << ": " << result.err;
      EXPECT_NE(result.out, "") << command[0];
      if (command[0] == "ticket") {
        EXPECT_NE(result.out.find("%%TARKEN: ColorModel Gray\r\n"), std::string::npos);
      }
    }
    EXPECT_EQ(entries(), before);
  }
}

}  // namespace
