// SPDX-License-Identifier: Apache-2.0
// Symbolic links that another user planted in a shared sticky folder (/tmp): every file the
// command line writes refuses to follow them, as the kernel's protected-symlinks rule has it, and
// the target they name stays as it was. Files and folders that another user planted there under the
// names of a user's store, log or spool folder are refused as well, and stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/link_target.h"
#include "tests/support/run_program.h"

namespace {

using test_support::RunProgram;
using test_support::TarkenPath;

constexpr uid_t kOther = 65534;  // nobody
constexpr uid_t kOwner = 1000;

struct stat Status(mode_t mode, uid_t owner) {
  struct stat status {};
  status.st_mode = mode;
  status.st_uid = owner;
  return status;
}

TEST(PlantedLinksTest, OnlyEntriesOfTheUserOrTheFolderOwnerAreUsedInASharedStickyFolder) {
  struct Case {
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {S_IFDIR | 01777, kOther, false},  // /tmp, a stranger's link
      {S_IFDIR | 01777, kOwner, true},   // the folder owner's
      {S_IFDIR | 01777, 42, true},       // the process's own
      {S_IFDIR | 0777, kOther, true},    // not sticky: the kernel follows it too
      {S_IFDIR | 01775, kOther, true},   // sticky but not world-writable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.folder_mode) + " " + std::to_string(c.link_owner));
    EXPECT_EQ(platform::MayUseEntry(Status(S_IFLNK | 0777, c.link_owner), Status(c.folder_mode, kOwner), 42),
              c.followed);
  }
}

// As root: a shared sticky folder with a link of user nobody to a file of root's.
class PlantedLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
    shared_ = folder_.path() + "/shared";
    std::filesystem::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    std::ofstream(target_) << "root's own";
  }

  // A file (or with `folder` a folder) in the shared folder that anyone may write, owned by `owner`.
  std::string PlantEntry(const std::string& name, bool folder, uid_t owner) {
    const std::string entry = shared_ + "/" + name;
    if (folder) {
      std::filesystem::create_directory(entry);
    } else {
      std::ofstream(entry).close();
    }
    EXPECT_EQ(::chmod(entry.c_str(), folder ? 0777 : 0666), 0);
    EXPECT_EQ(::chown(entry.c_str(), owner, owner), 0);
    return entry;
  }

  // A link in the shared folder, owned by `owner`, to `to`.
  std::string Plant(const std::string& name, const std::string& to, uid_t owner) {
    const std::string link = shared_ + "/" + name;
    EXPECT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
    return link;
  }

  test_support::TemporaryFolder folder_;
  std::string shared_;
  std::string target_ = folder_.path() + "/target";
  std::string store_ = folder_.path() + "/settings.db";
  std::string document_ = TARKEN_SOURCE_DIR "/examples/letter.ps";
};

TEST_F(PlantedLinkTest, OutputExportAndPpdRefuseAStrangersLinkAndFollowTheirOwn) {
  const std::string planted = Plant("planted", target_, kOther);
  const std::vector<std::vector<std::string>> commands = {
      {"--store", store_, "print", document_, "--output", planted},
      {"--store", store_, "options", "export", planted},
      {"ppd", "--output", planted},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[2]);
    const auto result = RunProgram(TarkenPath(), command);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(
        result.err.find(planted + " is a symbolic link of another user in a shared folder, which is not followed"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(test_support::ReadFile(target_), "root's own");
  }
  const std::string own = Plant("own", target_, 0);
  EXPECT_EQ(RunProgram(TarkenPath(), {"ppd", "--output", own}).exit_code, 0);
  EXPECT_NE(test_support::ReadFile(target_).find("*cupsModelNumber"), std::string::npos);
}

TEST_F(PlantedLinkTest, APlantedStoreIsRefusedAndItsTargetStaysAsItWas) {
  std::ofstream(target_, std::ios::trunc).close();  // an empty file, which a store would fill
  const std::string planted = Plant("settings.db", target_, kOther);
  const auto result = RunProgram(TarkenPath(), {"--store", planted, "ticket"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(planted + " is a symbolic link of another user in a shared folder"), std::string::npos)
      << result.err;
  EXPECT_EQ(std::filesystem::file_size(target_), 0u);
}

TEST_F(PlantedLinkTest, APlantedSpoolFolderIsRefusedAndNothingAtItsTargetIsSwept) {
  // The store in the shared folder; its spool folder planted by another user, pointing at a
  // folder of root's that holds an abandoned partial job file.
  const std::string root_folder = folder_.path() + "/root-folder";
  std::filesystem::create_directory(root_folder);
  const std::string abandoned = root_folder + "/.tarken-job-abcdefgh.partial";
  std::ofstream(abandoned) << "root's partial file";
  Plant("spool", root_folder, kOther);
  const auto result = RunProgram(TarkenPath(), {"--store", shared_ + "/settings.db", "print", document_});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find(shared_ + "/spool is a symbolic link of another user"), std::string::npos) << result.err;
  EXPECT_TRUE(std::filesystem::exists(abandoned));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_folder), {}), 1);
}

// What another user made under the names that a store in the shared folder uses is never used:
// the command fails (or, for the log, tells where its messages go), and the entry stays empty.
TEST_F(PlantedLinkTest, AStoreALogAndASpoolFolderThatAnotherUserPlantedAreRefused) {
  const std::string store = shared_ + "/settings.db";
  const std::string file = " is a file of another user in a shared folder, which is not used";
  const std::string folder = " is a folder of another user in a shared folder, which is not used";
  const struct {
    const char* name;
    bool folder;
    std::string store;
    std::vector<std::string> command;
    int exit_code;
    std::string message;
  } cases[] = {
      {"settings.db", false, store, {"ticket"}, 1, file},
      {"settings.db-wal", false, store, {"ticket"}, 1, file},
      {"tarken", true, shared_ + "/tarken/settings.db", {"ticket"}, 1, folder},
      {"spool", true, store, {"print", document_}, 1, folder},
      {"tarken.log", false, store, {"print", document_, "--output", "-"}, 0, file + "; its messages go here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(shared_);
    std::filesystem::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    const std::string planted = PlantEntry(c.name, c.folder, kOther);
    std::vector<std::string> arguments{"--store", c.store};
    arguments.insert(arguments.end(), c.command.begin(), c.command.end());
    const auto result = RunProgram(TarkenPath(), arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(planted + c.message), std::string::npos) << result.err;
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_empty(planted));
    } else {
      EXPECT_EQ(std::filesystem::file_size(planted), 0u);
    }
  }
}

}  // namespace
