// SPDX-License-Identifier: Apache-2.0
#include "host/settings_store.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/store_test_support.h"

namespace tarken::host {
namespace {

using testing::ReadRecord;
using testing::SqliteShell;
using testing::TestFolder;
using testing::ValueOf;
using testing::WholeRecord;

// Masking with 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits.
// If stat fails, the expectation records it and the zeroed status gives 0, so a caller that
// expects 0600 or 0700 fails as well.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(SettingsStoreTest, CommitShowsInAnotherConnectionAndSurvivesReopening) {
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  auto writer = SettingsStore::Open(path);
  // The reader is open before anything is stored, so what it sees below reached it through the
  // file without reopening.
  auto reader = SettingsStore::Open(path);
  EXPECT_EQ(ValueOf(*reader, "P", 4301), std::nullopt);

  // The values sit at the edges: 0xFFFFFFFF has to come back unsigned and undamaged, and a stored
  // 0 has to stay distinct from 4306, which was never stored and reads as nullopt.
  writer->Commit("P", {{4301, 12345}, {4305, 0xFFFFFFFFu}, {4374, 0}});
  EXPECT_EQ(ValueOf(*reader, "P", 4301), 12345u);
  EXPECT_EQ(ValueOf(*reader, "P", 4305), 0xFFFFFFFFu);
  EXPECT_EQ(ValueOf(*reader, "P", 4374), 0u);
  EXPECT_EQ(ValueOf(*reader, "P", 4306), std::nullopt);

  // This commit names one key only. That 4301 still reads 12345 after the reopening shows that a
  // commit changes the keys it lists and leaves the printer's others alone.
  writer->Commit("P", {{4305, 7}});
  // Both connections go before the store is opened again, so the values can only come from disk.
  writer.reset();
  reader.reset();
  auto reopened = SettingsStore::Open(path);
  EXPECT_EQ(ValueOf(*reopened, "P", 4305), 7u);
  EXPECT_EQ(ValueOf(*reopened, "P", 4301), 12345u);
}

TEST(SettingsStoreTest, KeysAndRecordsArePerPrinterAndForgottenTogether) {
  TestFolder folder;
  auto store = SettingsStore::Open(folder.File("settings.db"));
  store->AddPrinter({"Left", "Model L"});
  store->AddPrinter({"Right", "Model R"});
  store->Commit("Left", WholeRecord(1));
  store->Commit("Right", WholeRecord(2));
  EXPECT_EQ(ReadRecord(*store, "Left"), WholeRecord(1));
  EXPECT_EQ(ReadRecord(*store, "Right"), WholeRecord(2));

  // Forgetting takes the printer's stored values and its own entry together, while the other
  // printer keeps both.
  store->ForgetPrinter("Left");
  EXPECT_TRUE(ReadRecord(*store, "Left").empty());
  EXPECT_EQ(store->FindPrinter("Left"), std::nullopt);
  EXPECT_EQ(ReadRecord(*store, "Right"), WholeRecord(2));
  // An ASSERT, since the next line dereferences the result.
  ASSERT_TRUE(store->FindPrinter("Right").has_value());
  EXPECT_EQ(store->FindPrinter("Right")->model_name, "Model R");
}

// Adding a name that is already there is no error: the later model name takes the place of the
// earlier one.
TEST(SettingsStoreTest, AddPrinterReplacesTheRecordOfTheSameName) {
  TestFolder folder;
  auto store = SettingsStore::Open(folder.File("settings.db"));
  EXPECT_EQ(store->FindPrinter("P"), std::nullopt);
  store->AddPrinter({"P", "First"});
  store->AddPrinter({"P", "Second"});
  const auto record = store->FindPrinter("P");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->name, "P");
  EXPECT_EQ(record->model_name, "Second");
}

TEST(SettingsStoreTest, CreatesFoldersAndFilesForTheOwnerOnly) {
  TestFolder folder;
  // Neither a nor b exists yet, so opening has to create both levels and the mode of each can be
  // checked.
  const std::string store_path = folder.File("a/b/settings.db");
  // With no umask to narrow them, the modes are exactly the ones the store asks for.
  const mode_t saved_umask = umask(0);
  auto store = SettingsStore::Open(store_path);
  store->Commit("P", {{4305, 1}});
  // The umask belongs to the whole process, so it is put back before any check can end the test.
  umask(saved_umask);

  EXPECT_EQ(ModeOf(folder.File("a")), 0700u);
  EXPECT_EQ(ModeOf(folder.File("a/b")), 0700u);
  EXPECT_EQ(ModeOf(store_path), 0600u);
  // The log beside the file holds the same values until they are written back.
  EXPECT_EQ(ModeOf(store_path + "-wal"), 0600u);
}

// The name becomes the suffix of the test's name, where gtest takes only letters, digits and
// underscores. The contents are a std::string because they may hold zero bytes.
struct NotADatabase {
  const char* name;
  std::string bytes;
};

class NotADatabaseTest : public ::testing::TestWithParam<NotADatabase> {};

TEST_P(NotADatabaseTest, IsRefusedAndLeftUntouched) {
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  testing::WriteBytes(path, GetParam().bytes);
  try {
    SettingsStore::Open(path);
    FAIL() << "opened " << GetParam().name;
  } catch (const StoreError& error) {
    // rfind with position 0 matches only at the start, so this asks whether the message begins
    // with the path.
    EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
    EXPECT_NE(std::string(error.what()).find("not a database"), std::string::npos) << error.what();
  }
  EXPECT_EQ(testing::ReadBytes(path), GetParam().bytes);
}

// The contents are 17, 4096 and 8192 bytes long. The binary case passes the length 5 explicitly,
// because its first byte is zero and a plain literal would end there as an empty string; 5 + 8187
// makes 8192.
INSTANTIATE_TEST_SUITE_P(Files, NotADatabaseTest,
                         ::testing::Values(NotADatabase{"short_text", "printer settings\n"},
                                           NotADatabase{"page_of_text", std::string(4096, 'x')},
                                           NotADatabase{"binary", std::string("\x00\x01\x02\xff\xfe", 5) +
                                                                      std::string(8187, '\x5a')}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Unlike the cases above, this file is a valid SQLite database, so the refusal has to come from
// what it contains and not from its format.
TEST(SettingsStoreTest, RefusesTheDatabaseOfAnotherProgramAndLeavesItUntouched) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "needs the sqlite3 shell";
  TestFolder folder;
  const std::string path = folder.File("other.db");
  SqliteShell shell(path);
  shell.Run("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me');");
  // The shell has to be finished before the bytes are taken, or its own last writes would look
  // like a change made by Open.
  ASSERT_EQ(shell.Finish(), 0);
  const std::string before = testing::ReadBytes(path);

  try {
    SettingsStore::Open(path);
    FAIL() << "opened another program's database";
  } catch (const StoreError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": the database is not a settings store");
  }
  EXPECT_EQ(testing::ReadBytes(path), before);
}

// Each location fails for its own reason: a folder in the file's place, a plain file as the
// parent, a plain file further up where a folder would have to be made, and a name of 300
// characters, over the usual limit of 255. The whole message is compared, so it must name the path
// asked for even when the trouble lies in a folder above it.
TEST(SettingsStoreTest, UnusableLocationsNameThePathAndTheCause) {
  TestFolder folder;
  testing::WriteBytes(folder.File("plain-file"), "x");
  std::filesystem::create_directory(folder.File("a-folder"));
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {folder.File("a-folder"), std::strerror(EISDIR)},
      {folder.File("plain-file/settings.db"), std::strerror(ENOTDIR)},
      {folder.File("plain-file/deeper/settings.db"), std::strerror(ENOTDIR)},
      {folder.File(std::string(300, 'n') + "/settings.db"), std::strerror(ENAMETOOLONG)},
  };
  for (const auto& location : cases) {
    try {
      SettingsStore::Open(location.path);
      ADD_FAILURE() << "opened " << location.path;
    } catch (const StoreError& error) {
      EXPECT_EQ(std::string(error.what()), location.path + ": " + location.cause);
    }
  }
  EXPECT_EQ(testing::ReadBytes(folder.File("plain-file")), "x");
}

TEST(SettingsStoreTest, FilesAndFoldersWithoutWritePermissionAreRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TestFolder folder;
  testing::WriteBytes(folder.File("read-only.db"), "");
  chmod(folder.File("read-only.db").c_str(), 0400);
  std::filesystem::create_directory(folder.File("locked"));
  // Mode 0500 lets the owner list and enter the folder but create nothing in it, so the store file
  // cannot be made there.
  chmod(folder.File("locked").c_str(), 0500);
  // A store that may only be read opens for reading (see the command line's store tests); an empty
  // one holds nothing to read.
  const std::pair<std::string, std::string> cases[] = {
      {folder.File("read-only.db"), "the file holds no settings store yet, and it may not be written"},
      {folder.File("locked/settings.db"), std::strerror(EACCES)},
  };
  for (const auto& [path, cause] : cases) {
    try {
      SettingsStore::Open(path);
      ADD_FAILURE() << "opened " << path;
    } catch (const StoreError& error) {
      EXPECT_EQ(std::string(error.what()), path + ": " + cause);
    }
  }
  chmod(folder.File("locked").c_str(), 0700);
}

TEST(SettingsStoreTest, WriteLockedTooLongFailsAndWritesNothing) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "needs the sqlite3 shell";
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  // The short busy timeout keeps the three refused writes below from holding up the test.
  auto store = SettingsStore::Open(path, std::chrono::milliseconds(50));
  store->Commit("P", {{4305, 1}});

  SqliteShell other_process(path);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
  // leave the store free to commit.
  other_process.Run("BEGIN IMMEDIATE;");
  try {
    // Two keys, so that a commit carried out in part would show: either 4305 would read 2 or 4306
    // would exist.
    store->Commit("P", {{4305, 2}, {4306, 2}});
    ADD_FAILURE() << "committed while another process held the write lock";
  } catch (const StoreError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": database is locked");
  }
  EXPECT_THROW(store->ForgetPrinter("P"), StoreError);
  EXPECT_THROW(store->AddPrinter({"P", "M"}), StoreError);
  other_process.Run("ROLLBACK;");
  ASSERT_EQ(other_process.Finish(), 0);

  EXPECT_EQ(ValueOf(*store, "P", 4305), 1u);
  EXPECT_EQ(ValueOf(*store, "P", 4306), std::nullopt);
  // A commit after the lock is released shows that the failed ones left the connection usable,
  // with no transaction still open on it.
  store->Commit("P", {{4305, 3}});
  EXPECT_EQ(ValueOf(*store, "P", 4305), 3u);
}

// Neither the folder nor the file exists when the children start, so they compete to create the
// store as well as to write to it.
TEST(SettingsStoreTest, TwoProcessesCommitToOneNewStoreAtOnce) {
  TestFolder folder;
  const std::string path = folder.File("shared/settings.db");
  constexpr uint32_t kCommits = 40;
  const auto commit_many = [&](const std::string& printer) {
    auto store = SettingsStore::Open(path);
    for (uint32_t generation = 1; generation <= kCommits; ++generation) {
      store->Commit(printer, WholeRecord(generation));
      // Each commit is read back at once. A mismatch throws, because a gtest expectation that
      // fails in a child process is not counted in the parent.
      if (ReadRecord(*store, printer) != WholeRecord(generation)) throw std::runtime_error("lost a commit");
    }
  };
  const pid_t first = testing::StartChild([&] { commit_many("First"); });
  const pid_t second = testing::StartChild([&] { commit_many("Second"); });
  EXPECT_EQ(testing::WaitForExit(first), 0);
  EXPECT_EQ(testing::WaitForExit(second), 0);

  // The parent opens its own connection only after both children have ended. An SQLite connection
  // must not be carried across a fork.
  auto store = SettingsStore::Open(path);
  EXPECT_EQ(ReadRecord(*store, "First"), WholeRecord(kCommits));
  EXPECT_EQ(ReadRecord(*store, "Second"), WholeRecord(kCommits));
}

TEST(SettingsStoreTest, AnInMemoryStoreKeepsValuesForItsLifeAndTouchesNoFile) {
  TestFolder folder;
  const auto before = std::filesystem::current_path();
  // A file made by a relative path, even one called ":memory:", would land in the current folder,
  // so the test moves to an empty one where it would be seen.
  std::filesystem::current_path(folder.File(""));
  {
    auto store = SettingsStore::OpenInMemory();
    EXPECT_EQ(store->path(), ":memory:");
    store->AddPrinter({"P", "M"});
    store->Commit("P", WholeRecord(3));
    EXPECT_EQ(ReadRecord(*store, "P"), WholeRecord(3));
    EXPECT_TRUE(store->FindPrinter("P").has_value());
    EXPECT_TRUE(ReadRecord(*SettingsStore::OpenInMemory(), "P").empty()) << "each in-memory store is its own";
  }
  // Checked after the block has destroyed the store, so a file left behind by closing counts too.
  EXPECT_TRUE(std::filesystem::is_empty(folder.File(""))) << "an in-memory store wrote a file";
  std::filesystem::current_path(before);
}

// An inner level that ends without Commit loses its own write, 4306. One that commits hands its
// write, 4307, to the outer level, and other connections see it only once that level commits too.
TEST(SettingsStoreTest, WriteTransactionsNestAndOnlyTheOutermostCommitStores) {
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  auto store = SettingsStore::Open(path);
  auto other_process = SettingsStore::Open(path);
  {
    WriteTransaction outer(*store);
    store->Commit("P", {{4305, 1}});
    {
      WriteTransaction inner(*store);
      store->Commit("P", {{4306, 2}});
      // Ended without its Commit: only the inner level's write is undone.
    }
    {
      WriteTransaction inner(*store);
      store->Commit("P", {{4307, 3}});
      inner.Commit();
    }
    // The writing connection sees its own pending values, while the other connection still sees
    // none.
    EXPECT_EQ(store->ReadValues("P").values, (StoredValues{{4305, 1}, {4307, 3}}));
    EXPECT_TRUE(other_process->ReadValues("P").values.empty()) << "seen before the outermost commit";
    outer.Commit();
  }
  EXPECT_EQ(other_process->ReadValues("P").values, (StoredValues{{4305, 1}, {4307, 3}}));
  {
    // This level never commits, so its end has to undo both the removal and the new value 9.
    WriteTransaction outer(*store);
    store->ForgetPrinter("P");
    store->Commit("P", {{4305, 9}});
  }
  EXPECT_EQ(other_process->ReadValues("P").values, (StoredValues{{4305, 1}, {4307, 3}}))
      << "an unfinished transaction stored";
}

TEST(SettingsStoreTest, AWriteTransactionWaitsForAnotherAndFailsAfterTheBusyTimeout) {
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  auto holder = SettingsStore::Open(path);
  auto waiter = SettingsStore::Open(path, std::chrono::milliseconds(50));
  WriteTransaction held(*holder);
  try {
    // The constructor itself takes the write lock, so the refusal comes here and not at a later
    // Commit.
    WriteTransaction refused(*waiter);
    ADD_FAILURE() << "two write transactions at once";
  } catch (const StoreError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": database is locked");
  }
  EXPECT_TRUE(waiter->ReadValues("P").values.empty()) << "readers go on while a writer holds the lock";
}

// A store of several printers, closed so that all of its pages are in the file itself.
std::string StoreOfManyPages(const TestFolder& folder) {
  const std::string path = folder.File("settings.db");
  auto store = SettingsStore::Open(path);
  for (int printer = 0; printer < 40; ++printer) {
    // The long model names make the store fill many pages, which the tests that cut or overwrite
    // it rely on.
    store->AddPrinter({"Printer " + std::to_string(printer), std::string(200, 'm')});
    store->Commit("Printer " + std::to_string(printer), WholeRecord(static_cast<uint32_t>(printer)));
  }
  return path;
}

// The offsets below are right only while this equals the page size of the store's file.
constexpr std::size_t kPage = 4096;

// The file's page `page` (from 1) overwritten. Page 3 is the root of the printers' records: the
// tables take their first pages in the order they are made.
void OverwritePage(const std::string& path, std::size_t page) {
  std::string bytes = testing::ReadBytes(path);
  // Pages count from 1, so page 3 covers bytes 8192 to 12287. The replacement has the same length,
  // which leaves the file's size as it was.
  bytes.replace((page - 1) * kPage, kPage, std::string(kPage, '\x5a'));
  testing::WriteBytes(path, bytes);
}

// Only the start of the message is fixed, up to the opening bracket; the detail after it depends
// on the damage.
void ExpectDamage(const std::function<void()>& use, const std::string& path) {
  try {
    use();
    ADD_FAILURE() << "used a damaged store";
  } catch (const StoreError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(path + ": the file is damaged (", 0), 0u) << error.what();
  }
}

TEST(SettingsStoreTest, AShortenedStoreIsRefusedAtOpenAsDamaged) {
  const struct {
    const char* name;
    std::size_t cut;  // bytes taken off the end
  } cases[] = {{"truncated to half", 0}, {"cut inside a page", kPage + 100}};
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.name);
    TestFolder folder;
    const std::string path = StoreOfManyPages(folder);
    std::string bytes = testing::ReadBytes(path);
    ASSERT_GT(bytes.size(), 8 * kPage);
    // A cut of 0 stands for half the file, rounded down to whole pages. With 10 pages, 40960
    // bytes, the first case keeps 20480, exactly 5 pages, and the second keeps 36764, which ends
    // 3996 bytes into the ninth page.
    bytes.resize(damage.cut == 0 ? bytes.size() / 2 / kPage * kPage : bytes.size() - damage.cut);
    testing::WriteBytes(path, bytes);
    ExpectDamage([&] { SettingsStore::Open(path); }, path);
  }
}

// Opening does not walk the file, so a page overwritten in the middle is found by what reads it,
// which names the damage as the whole-file check finds it, and by that check itself.
TEST(SettingsStoreTest, AnOverwrittenPageIsRefusedByTheReadsThatMeetItAndFoundByTheWholeFileCheck) {
  TestFolder folder;
  const std::string path = StoreOfManyPages(folder);
  OverwritePage(path, 3);
  // Outside ExpectDamage on purpose: this open has to succeed despite the damaged page.
  auto store = SettingsStore::Open(path);
  ExpectDamage([&] { store->FindPrinter("Printer 1"); }, path);
  ExpectDamage([&] { store->AddPrinter({"Printer 1", "Another"}); }, path);
  const std::vector<std::string> findings = store->FindDamage();
  ASSERT_FALSE(findings.empty());
  EXPECT_NE(findings.front().find("3"), std::string::npos) << findings.front() << ": the page is named";
}

// A store whose last writer ended without closing it is checked whole at the next open, and one that
// was closed is not: the same damage, on a page that opening does not read, tells them apart.
TEST(SettingsStoreTest, TheFirstOpenAfterAnUncleanEndChecksTheWholeFile) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "ended without closing");
    TestFolder folder;
    const std::string path = StoreOfManyPages(folder);
    const pid_t writer = testing::StartChild([&] {
      auto store = SettingsStore::Open(path);
      store->SetDefaultLocalPrinter("Printer 1");
      // _exit runs no destructors, so the store is never closed and its write stays in the log. In
      // the other case the store is closed as the lambda returns.
      if (!closed) _exit(0);
    });
    ASSERT_EQ(testing::WaitForExit(writer), 0);
    // Confirms that the child left the store in the intended state before the damage is done.
    EXPECT_EQ(std::filesystem::file_size(path + "-wal") == 0, closed) << "a close empties the log";
    OverwritePage(path, 3);
    if (closed) {
      EXPECT_NO_THROW(SettingsStore::Open(path));
    } else {
      ExpectDamage([&] { SettingsStore::Open(path); }, path);
    }
  }
}

// The store holds the job password: a process that opens one writes no core file and lets no other
// process of its user read its memory.
TEST(SettingsStoreTest, OpeningAStoreKeepsTheProcessMemoryPrivate) {
  TestFolder folder;
  // Runs in a child because the core limit and the dumpable flag belong to the whole process and
  // would stay changed for the tests that follow.
  const pid_t child = testing::StartChild([&] {
    struct rlimit core {};
    getrlimit(RLIMIT_CORE, &core);
    // With a hard limit of 0 the soft limit cannot be raised, so the effect of opening could not
    // be seen; 77 tells the parent to skip.
    if (core.rlim_max == 0) _exit(77);
    core.rlim_cur = core.rlim_max;
    setrlimit(RLIMIT_CORE, &core);
    // Both protections are switched off first, so that finding them on afterwards is the work of
    // Open. Exit code 2 marks a failure of this preparation, 1 a failure of the store.
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1) _exit(2);
    auto store = SettingsStore::Open(folder.File("settings.db"));
    getrlimit(RLIMIT_CORE, &core);
    _exit(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && core.rlim_cur == 0 ? 0 : 1);
  });
  const int code = testing::WaitForExit(child);
  if (code == 77) GTEST_SKIP() << "core files are off for this process already";
  EXPECT_EQ(code, 0);
}

// As the superuser, whom no mode stops: another user (nobody) reads root's store, whose log's files
// only root may read.
TEST(SettingsStoreTest, AnotherUsersStoreIsReadWithoutItsLogOnlyWhenNoCommitWaitsThere) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  TestFolder folder;
  const std::string path = folder.File("settings.db");
  // The temporary store is closed at the end of this statement, so the value 1 is in the file
  // itself before the next writer leaves 2 in the log.
  SettingsStore::Open(path)->Commit("P", {{4305, 1}});
  // The last commit waits in the log: its writer ended without closing the store.
  ASSERT_EQ(testing::WaitForExit(testing::StartChild([&] {
              const auto store = SettingsStore::Open(path);
              store->Commit("P", {{4305, 2}});
              _exit(0);
            })),
            0);
  // Others may now read the file and enter its folder, while the modes of the log's files are left
  // alone.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(std::filesystem::path(path).parent_path().c_str(), 0755), 0);
  const auto as_nobody = [&](uint32_t expected) {
    return testing::WaitForExit(testing::StartChild([&] {
      // The group goes first, since a process that has given up root may no longer change it.
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
      try {
        auto store = SettingsStore::Open(path);
        // Exit codes: 0 for a read-only store with the expected value, 2 for a refusal with the
        // full cause, 3 when the user could not be changed, and 1 for anything else caught here.
        _exit(store->read_only() && ValueOf(*store, "P", 4305) == expected ? 0 : 1);
      } catch (const StoreError& error) {
        const bool named = std::string(error.what()) == path + ": its latest changes wait in " + path + "-wal and " +
                                                            path + "-shm, which this user may not read, and the " +
                                                            "store may not be written";
        _exit(named ? 2 : 1);
      }
    }));
  };
  EXPECT_EQ(as_nobody(2), 2) << "the commit that waits in the log cannot be read: refused with the cause";
  SettingsStore::Open(path).reset();  // the owner's close takes the commit into the file
  EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
  EXPECT_EQ(as_nobody(2), 0) << "read from the file alone";
}

}  // namespace
}  // namespace tarken::host
