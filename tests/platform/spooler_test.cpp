// SPDX-License-Identifier: Apache-2.0
#include "platform/spooler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spool_file.h"
#include "platform/spool_sink.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1u << 20;

// The i / 251 term shifts the sequence by one every 251 bytes, so neighbouring 256-byte blocks
// differ: byte 0 is 0, while byte 256 is (7936 + 1) & 0xFF = 1. With i * 31 alone both would be 0,
// and a lost or swapped block could go unseen.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// also proves that the file exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The iterator gives names in no set order, so they are sorted for comparison with fixed lists.
// Dot files are included, and '.' sorts before letters and digits, so a partial file comes ahead
// of names such as "out.ps".
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The whole name must match: exactly eight lower-case letters or digits between the fixed parts. A
// name with capitals in that place is not a partial file.
bool IsPartial(const std::string& name) {
  return std::regex_match(name, std::regex(R"(\.tarken-job-[0-9a-z]{8}\.partial)"));
}

// The mask 07777 keeps the set-ID and sticky bits as well as the nine access bits, so a
// set-group-ID bit that survived would show as 02640 instead of 0640.
unsigned Permissions(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Writes the bytes in pieces of varied sizes (up to the largest a call takes), checking each result.
void WriteInPieces(int16_t job, const std::string& bytes) {
  // The sizes lie on both sides of INT16_MAX, because lengths are unsigned 16-bit values and
  // results are signed ones.
  static constexpr std::size_t kPieces[] = {1, 7, 4096, 32767, 32768, 65535, 1000};
  std::size_t done = 0;
  for (std::size_t i = 0; done < bytes.size(); ++i) {
    const auto length = static_cast<uint16_t>(std::min(kPieces[i % std::size(kPieces)], bytes.size() - done));
    // A piece longer than 32767 bytes is taken whole, but its count does not fit the result: 65535
    // bytes are reported as 32767. That is why done moves on by length and not by the result. A
    // failed assertion here leaves this helper, not the test that called it.
    ASSERT_EQ(WriteSpool(job, bytes.data() + done, length), std::min<int>(length, INT16_MAX));
    done += length;
  }
}

// Gives each test an empty folder of its own and puts the spooler's settings back afterwards. The
// spool directory and the armed failures are set through free functions, not through the fixture,
// so without the reset they would carry over into the next test in the same process.
class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "tarken-spooler-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs the string's own
    // storage, and root_ can be set only after the call.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    root_ = name;
  }
  void TearDown() override {
    // A test may arm a failure that no job meets, as the standard output test does with its sync
    // failure. Zero disarms it before another test's job can run into it.
    platform::testing::FailNextSpoolWrite(0);
    platform::testing::FailNextSpoolSync(0);
    platform::testing::FailNextSpoolBuffers(0);
    platform::SetSpoolDirectory("");
    fs::remove_all(root_);
  }

  fs::path root_;
};

TEST_F(SpoolerTest, NamedFileHoldsExactlyTheBytesAndAppearsOnlyAtClose) {
  const fs::path output = root_ / "out.ps";
  std::ofstream(output) << "previous job";
  // Another user's file, as root may write it, with a set-ID bit.
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    // Changing the owner needs root, so the ownership part of this test runs only there. The mode
    // is set afterwards because a change of owner may clear set-ID bits.
    ASSERT_EQ(::chown(output.c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(::chmod(output.c_str(), 02640), 0);
  const std::string bytes = Pattern(3 * kMiB + 12345);

  const int16_t job = OpenJob(output.c_str(), "Report", 0);
  ASSERT_GT(job, 0);
  EXPECT_EQ(platform::JobOutputPath(job), output.string());
  EXPECT_EQ(StartSpoolPage(job), 1);
  WriteInPieces(job, bytes);
  EXPECT_EQ(EndSpoolPage(job), 1);

  // Until the job closes, the old file is untouched and the new data is only in a partial file.
  EXPECT_EQ(ReadFile(output), "previous job");
  // Two entries are expected, the old output and the job's partial file. The partial one is at
  // index 0 because its leading dot sorts first.
  const auto during = Entries(root_);
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(IsPartial(during[0])) << during[0];

  ASSERT_EQ(CloseJob(job), 1) << platform::LastSpoolError();
  EXPECT_EQ(ReadFile(output), bytes);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"out.ps"});
  EXPECT_EQ(Permissions(output), 0640u) << "the file it replaced kept its permissions, not the set-ID bit";
  struct stat status {};
  ASSERT_EQ(::stat(output.c_str(), &status), 0);
  if (as_root) {
    // The job's data was written to a new file, which would belong to root. The owner and group
    // therefore have to be carried over from the file it replaces.
    EXPECT_EQ(std::make_pair(status.st_uid, status.st_gid), std::make_pair(uid_t{1234}, gid_t{5678}));
  }
  const platform::SpooledJob spooled = platform::LastSpooledJob();
  EXPECT_EQ(spooled.path, output.string());
  EXPECT_EQ(spooled.pages, 1u);
  // One StartSpoolPage makes one page, and the byte count is the full 3 * 1048576 + 12345 =
  // 3158073, although the results of the larger writes were capped at 32767.
  EXPECT_EQ(spooled.bytes, bytes.size());
}

// Keeping a job private overrides the rule that a replaced file hands on its permissions: the old
// file is 0644, yet the result must be 0600. The request is made while the job is open, before its
// first byte.
TEST_F(SpoolerTest, APrivateJobIsItsOwnersAloneAlsoWhereItReplacesAWiderFile) {
  const fs::path output = root_ / "record.bin";
  std::ofstream(output) << "previous record";
  fs::permissions(output, fs::perms(0644));

  const int16_t job = OpenJob(output.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  EXPECT_TRUE(platform::KeepJobPrivate(job));
  EXPECT_EQ(WriteSpool(job, "secret", 6), 6);
  ASSERT_EQ(CloseJob(job), 1) << platform::LastSpoolError();

  EXPECT_EQ(ReadFile(output), "secret");
  EXPECT_EQ(Permissions(output), 0600u);
  EXPECT_FALSE(platform::KeepJobPrivate(job)) << "the job has ended";
}

TEST_F(SpoolerTest, DeletedJobLeavesNothingAndItsHandleIsGone) {
  const fs::path output = root_ / "out.ps";
  const int16_t job = OpenJob(output.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  // 2 MiB is more than the spooler gathers in memory, so part of the data has already reached the
  // partial file and DeleteJob has a real file to remove.
  WriteInPieces(job, Pattern(2 * kMiB));

  EXPECT_EQ(DeleteJob(job, 0), 1);
  EXPECT_TRUE(Entries(root_).empty());
  EXPECT_EQ(WriteSpool(job, "x", 1), SP_ERROR);
  EXPECT_EQ(CloseJob(job), SP_ERROR);
}

// Neither folder exists beforehand, so the first job must create both levels, each with mode 0700.
// The titles try path separators, parent folders, a leading dot, control characters, non-ASCII
// bytes, null, empty and excessive length.
TEST_F(SpoolerTest, SpoolDirectoryIsCreatedPrivateAndTitlesNeverLeaveIt) {
  const fs::path store = root_ / "store";
  const fs::path spool = store / "spool";
  platform::SetSpoolDirectory(spool.string());
  const std::string long_title(300, 'L');
  const char* titles[] = {"../../etc/x",       "a/b",   ".hidden", "tab\there\nnew\x1b[1m", "..", "/",
                          "\xc3\xa9t\xc3\xa9", nullptr, "",        long_title.c_str()};

  std::vector<std::string> paths;
  for (const char* title : titles) {
    const int16_t job = OpenJob(nullptr, title, 0);
    ASSERT_GT(job, 0) << platform::LastSpoolError();
    ASSERT_EQ(WriteSpool(job, "%!PS\n", 5), 5);
    ASSERT_EQ(CloseJob(job), 1) << platform::LastSpoolError();
    paths.push_back(platform::LastSpooledJob().path);
  }

  EXPECT_EQ(Permissions(spool), 0700u);
  EXPECT_EQ(Permissions(store), 0700u);
  // A title that was used as a path would leave an entry beside "store" or "spool". These two
  // listings catch that even when the job itself reported success.
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"store"});
  EXPECT_EQ(Entries(store), std::vector<std::string>{"spool"});
  const auto names = Entries(spool);
  // As many files as titles means that no job took over another's name, even where several jobs
  // ran within the same second.
  ASSERT_EQ(names.size(), std::size(titles));
  // The title part is optional, since a job may have no title, and it is limited to 64 characters
  // from a small set: the title of 300 letters has to be cut. The digits before it come from the
  // spooler, not from the title.
  const std::regex job_name(R"(\d{8}-\d{6}-\d+-\d+(-[A-Za-z0-9._-]{1,64})?\.ps)");
  for (const auto& name : names) {
    EXPECT_TRUE(std::regex_match(name, job_name)) << name;
    EXPECT_EQ(Permissions(spool / name), 0600u) << name;
  }
  for (const auto& path : paths) EXPECT_EQ(fs::path(path).parent_path(), spool) << path;
}

// Both titles must end in "-letter.ps": an extension already in the title is not doubled to
// "letter.ps.ps". The name is known as soon as the job is open, so the jobs can be deleted without
// writing anything.
TEST_F(SpoolerTest, ADocumentsFileNameAsTitleKeepsOneExtension) {
  platform::SetSpoolDirectory(root_.string());
  for (const char* title : {"letter.ps", "letter"}) {
    const int16_t job = OpenJob("", title, 0);
    ASSERT_GT(job, 0);
    const std::string name = fs::path(platform::JobOutputPath(job)).filename().string();
    EXPECT_TRUE(name.ends_with("-letter.ps")) << name;
    DeleteJob(job, 0);
  }
}

TEST_F(SpoolerTest, JobsOpenAtOnceWithOneTitleGetTheirOwnFiles) {
  platform::SetSpoolDirectory(root_.string());
  const int16_t first = OpenJob("", "Same", 0);
  const int16_t second = OpenJob("", "Same", 0);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_NE(platform::JobOutputPath(first), platform::JobOutputPath(second));

  // The jobs are written and closed in the opposite order to their opening, so bytes that went to
  // the wrong handle would show up in the wrong file.
  ASSERT_EQ(WriteSpool(second, "two", 3), 3);
  ASSERT_EQ(WriteSpool(first, "one", 3), 3);
  ASSERT_EQ(CloseJob(second), 1);
  // LastSpooledJob describes the latest job to finish, so this path has to be saved before the
  // first job is closed.
  const std::string second_path = platform::LastSpooledJob().path;
  ASSERT_EQ(CloseJob(first), 1);
  EXPECT_EQ(ReadFile(platform::LastSpooledJob().path), "one");
  EXPECT_EQ(ReadFile(second_path), "two");
}

// A named output replaces what is there, but a spooled job must not. The test puts a file at the
// planned path while the job is open, and the job then has to settle for another name: a stem
// ending in "-Report" becomes "-Report-2.ps".
TEST_F(SpoolerTest, JobNeverReplacesAFileInTheSpoolDirectory) {
  platform::SetSpoolDirectory(root_.string());
  const int16_t job = OpenJob(nullptr, "Report", 0);
  ASSERT_GT(job, 0);
  const fs::path planned = platform::JobOutputPath(job);
  std::ofstream(planned) << "another job";
  ASSERT_EQ(WriteSpool(job, "this job", 8), 8);

  ASSERT_EQ(CloseJob(job), 1);
  const fs::path spooled = platform::LastSpooledJob().path;
  EXPECT_EQ(spooled.filename(), planned.stem().string() + "-2.ps");
  EXPECT_EQ(ReadFile(spooled), "this job");
  EXPECT_EQ(ReadFile(planned), "another job");
}

TEST_F(SpoolerTest, UnwritablePlacesFailTheOpenWithTheirCause) {
  const fs::path plain_file = root_ / "plain";
  std::ofstream(plain_file) << "not a folder";
  // Each row gives the places to use and the exact error text, which is the system's message
  // followed by the path as the caller gave it. The row with no directory set has a message of its
  // own.
  struct Case {
    const char* what;
    std::string spool_directory;
    std::string output;
    std::string cause;
  };
  const Case cases[] = {
      {"no spool directory set", "", "", "No spool directory is set"},
      {"spool directory under a file", (plain_file / "spool").string(), "",
       "Not a directory: " + (plain_file / "spool").string()},
      {"spool directory is a file", plain_file.string(), "", "Not a directory: " + plain_file.string()},
      {"output under a file", "", (plain_file / "out.ps").string(),
       "Not a directory: " + (plain_file / "out.ps").string()},
      {"output in a missing folder", "", (root_ / "missing/out.ps").string(),
       "No such file or directory: " + (root_ / "missing/out.ps").string()},
      {"output is a folder", "", root_.string(), "Is a directory: " + root_.string()},
  };
  for (const Case& c : cases) {
    platform::SetSpoolDirectory(c.spool_directory);
    // A failed open returns 0 and not a negative code, so the cause is found only through
    // LastSpoolError.
    EXPECT_EQ(OpenJob(c.output.c_str(), "Report", 0), 0) << c.what;
    EXPECT_EQ(platform::LastSpoolError(), c.cause) << c.what;
  }
  // No refused open may leave a partial file, and the missing parent folder of a named output is
  // not created, unlike that of a spool directory.
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"plain"});
}

TEST_F(SpoolerTest, FailedWriteFailsTheWholeJobAndLeavesNoFinishedFile) {
  struct Case {
    int error_number;
    int16_t code;
    const char* cause;
  };
  // A full disk and an exhausted quota share one code, while other errors give the general one.
  // The message still tells them apart.
  const Case cases[] = {
      {ENOSPC, SP_OUTOFDISK, "No space left on device"},
      {EDQUOT, SP_OUTOFDISK, "Disk quota exceeded"},
      {EIO, SP_ERROR, "Input/output error"},
  };
  const fs::path output = root_ / "out.ps";
  std::ofstream(output) << "previous job";
  // 32767 is the largest length whose result is not capped, so a successful write returns exactly
  // the block size and a negative result can only be a failure.
  const std::string block(32767, 'x');
  for (const Case& c : cases) {
    const int16_t job = OpenJob(output.c_str(), nullptr, 0);
    ASSERT_GT(job, 0);
    platform::testing::FailNextSpoolWrite(c.error_number);
    // The buffer goes out when it is full: the write that fills it meets the failure.
    int16_t result = 0;
    // The limit ends the loop if the failure never comes: at most 33 blocks, or 1081311 bytes, are
    // written. The result would then still be 32767 and the check below would fail.
    for (std::size_t written = 0; written <= kMiB && result >= 0; written += block.size()) {
      result = WriteSpool(job, block.data(), static_cast<uint16_t>(block.size()));
    }
    EXPECT_EQ(result, c.code) << c.cause;
    EXPECT_EQ(platform::LastSpoolError(), std::string(c.cause) + ": " + output.string());
    // The armed failure has already been used up, but the job remembers its code. The later write
    // and page calls and the close all return that code, so a caller that checks only CloseJob
    // still learns of the loss.
    EXPECT_EQ(WriteSpool(job, "x", 1), c.code) << c.cause;
    EXPECT_EQ(StartSpoolPage(job), c.code) << c.cause;
    EXPECT_EQ(EndSpoolPage(job), c.code) << c.cause;
    EXPECT_EQ(CloseJob(job), c.code) << c.cause;
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"out.ps"}) << c.cause;
    EXPECT_EQ(ReadFile(output), "previous job") << c.cause;
  }
}

TEST_F(SpoolerTest, FailuresAtCloseLeaveTheNamedFileAsItWas) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. Each one arms its
    // failure when called, not when the table is built.
    void (*arm)();
    int16_t code;
  };
  const Case cases[] = {
      {"full disk when the rest is written", [] { platform::testing::FailNextSpoolWrite(ENOSPC); }, SP_OUTOFDISK},
      {"sync fails", [] { platform::testing::FailNextSpoolSync(EIO); }, SP_ERROR},
  };
  const fs::path output = root_ / "out.ps";
  std::ofstream(output) << "previous job";
  for (const Case& c : cases) {
    const int16_t job = OpenJob(output.c_str(), nullptr, 0);
    ASSERT_GT(job, 0);
    // Five bytes do not fill the buffer, so this write succeeds without touching the disk. Arming
    // the failure after it makes CloseJob the first call that can meet it.
    ASSERT_EQ(WriteSpool(job, "%!PS\n", 5), 5);
    c.arm();
    EXPECT_EQ(CloseJob(job), c.code) << c.what;
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"out.ps"}) << c.what;
    EXPECT_EQ(ReadFile(output), "previous job") << c.what;
  }
}

TEST_F(SpoolerTest, NoBufferFailsTheJobAsOutOfMemory) {
  const fs::path output = root_ / "out.ps";
  const int16_t job = OpenJob(output.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  // The failure is armed after the open, so it is the first write that meets it. The second write
  // and the close must repeat the same code, and the close must also remove the partial file.
  platform::testing::FailNextSpoolBuffers(1);
  EXPECT_EQ(WriteSpool(job, "%!PS\n", 5), SP_OUTOFMEMORY);
  EXPECT_EQ(WriteSpool(job, "%!PS\n", 5), SP_OUTOFMEMORY);
  EXPECT_EQ(CloseJob(job), SP_OUTOFMEMORY);
  EXPECT_TRUE(Entries(root_).empty());
}

TEST_F(SpoolerTest, DeviceThatIsFullFailsTheJob) {
  // /dev/full takes nothing: a small job fails when it closes, a large one while it is written.
  const int16_t small = OpenJob("/dev/full", nullptr, 0);
  ASSERT_GT(small, 0);
  ASSERT_EQ(WriteSpool(small, "%!PS\n", 5), 5);
  EXPECT_EQ(CloseJob(small), SP_OUTOFDISK);
  EXPECT_EQ(platform::LastSpoolError(), "No space left on device: /dev/full");

  const int16_t large = OpenJob("/dev/full", nullptr, 0);
  ASSERT_GT(large, 0);
  const std::string block(65535, 'x');
  int16_t result = 0;
  // Here a good write returns 32767 for each block of 65535 bytes, so the loop counts with the
  // block size. It gives up after 17 blocks, which is 1114095 bytes.
  for (std::size_t written = 0; written <= kMiB && result >= 0; written += block.size()) {
    result = WriteSpool(large, block.data(), static_cast<uint16_t>(block.size()));
  }
  EXPECT_EQ(result, SP_OUTOFDISK);
  EXPECT_EQ(CloseJob(large), SP_OUTOFDISK);
}

// Checks that a finished name appears only through a close. A child process writes two jobs, one
// spooled and one named, and is killed before it closes either of them.
TEST_F(SpoolerTest, KilledProcessLeavesOnlyPartialFiles) {
  platform::SetSpoolDirectory((root_ / "spool").string());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int16_t spooled = OpenJob(nullptr, "Report", 0);
    const int16_t named = OpenJob((root_ / "out.ps").c_str(), nullptr, 0);
    const std::string bytes = Pattern(3 * kMiB);
    for (const int16_t job : {spooled, named}) {
      // 3 MiB is exactly 96 pieces of 32768 bytes, so the last piece ends at the end of the data.
      // A handle that failed to open is skipped here and found by the check after the loops.
      for (std::size_t done = 0; job > 0 && done < bytes.size(); done += 32768) {
        if (WriteSpool(job, bytes.data() + done, 32768) < 0) ::_exit(1);
      }
    }
    // The byte is sent only when both jobs are open and fully written, so the parent cannot kill
    // the child too early. The child ends through _exit so that it does not run the test
    // framework's own exit work a second time.
    if (spooled > 0 && named > 0 && ::write(ready[1], "r", 1) == 1) ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char signal_byte = 0;
  // The parent has closed its copy of the write end, so if the child dies early this read returns
  // 0 and does not wait forever.
  ASSERT_EQ(::read(ready[0], &signal_byte, 1), 1) << "the child failed before it was ready";
  ::close(ready[0]);
  // SIGKILL cannot be caught, so no destructor or exit handler in the child gets a chance to tidy
  // up.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  for (const fs::path& folder : {root_, root_ / "spool"}) {
    for (const auto& name : Entries(folder)) {
      if (name == "spool") continue;
      EXPECT_TRUE(IsPartial(name)) << folder / name;
    }
  }
  EXPECT_EQ(Entries(root_ / "spool").size(), 1u);
  // The two entries are the spool folder and the partial file of the named job.
  EXPECT_EQ(Entries(root_).size(), 2u);
}

TEST_F(SpoolerTest, UnknownAndEndedHandlesAreErrors) {
  const int16_t closed = OpenJob((root_ / "closed.ps").c_str(), nullptr, 0);
  ASSERT_EQ(CloseJob(closed), 1);
  const int16_t deleted = OpenJob((root_ / "deleted.ps").c_str(), nullptr, 0);
  ASSERT_EQ(DeleteJob(deleted, 0), 1);

  // Covers zero, a negative number, the largest handle value and two handles that were valid
  // earlier. Every call must refuse them without harming "closed.ps", which exists although its
  // job wrote nothing.
  for (const int16_t job : {int16_t{0}, int16_t{-1}, int16_t{32767}, closed, deleted}) {
    EXPECT_EQ(StartSpoolPage(job), SP_ERROR) << job;
    EXPECT_EQ(EndSpoolPage(job), SP_ERROR) << job;
    EXPECT_EQ(WriteSpool(job, "x", 1), SP_ERROR) << job;
    EXPECT_EQ(CloseJob(job), SP_ERROR) << job;
    EXPECT_EQ(DeleteJob(job, 0), SP_ERROR) << job;
    EXPECT_EQ(platform::JobOutputPath(job), "") << job;
  }
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"closed.ps"});
}

// Points standard output at a descriptor for the length of a test.
class StandardOutputRedirect {
 public:
  // The duplicate keeps the real standard output open while descriptor 1 points elsewhere, and the
  // destructor puts it back. The caller still owns fd. Until then anything the process prints to
  // standard output, test messages included, goes to fd too.
  explicit StandardOutputRedirect(int fd) : saved_(::dup(STDOUT_FILENO)) { ::dup2(fd, STDOUT_FILENO); }
  ~StandardOutputRedirect() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST_F(SpoolerTest, StandardOutputTakesTheJobInPlace) {
  const fs::path file = root_ / "stdout.ps";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string bytes = Pattern(kMiB + 99);
  {
    StandardOutputRedirect redirect(fd);
    const int16_t job = OpenJob("-", "Report", 0);
    ASSERT_GT(job, 0);
    EXPECT_EQ(platform::JobOutputPath(job), "-");
    // The bytes go straight into the redirected file. The listing at the end holds "stdout.ps"
    // alone, as a job written in place needs no partial file.
    WriteInPieces(job, bytes);
    EXPECT_EQ(CloseJob(job), 1);

    // A deleted job adds nothing that was still in the buffer.
    const int16_t deleted = OpenJob("-", nullptr, 0);
    ASSERT_EQ(WriteSpool(deleted, "dropped", 7), 7);
    EXPECT_EQ(DeleteJob(deleted, 0), 1);

    // Standard output is the caller's file, even a regular one: it is not synced, as a filter's
    // output is not, so a sync failure armed here does not touch the job.
    const int16_t unsynced = OpenJob("-", nullptr, 0);
    platform::testing::FailNextSpoolSync(EIO);
    EXPECT_EQ(CloseJob(unsynced), 1);
  }
  ::close(fd);
  // An exact match also proves that "dropped" from the deleted job did not arrive and that the
  // empty job added nothing.
  EXPECT_EQ(ReadFile(file), bytes);
  EXPECT_EQ(platform::LastSpooledJob().path, "-");
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"stdout.ps"});
}

// What a pipe written in place holds once the job has grown it: 1 MiB, where the system lets this
// process grow a pipe that far.
int GrownPipeCapacity() {
  int most = 1 << 20;
  // Root may exceed the system's limit, so the limit is read for other users only. If it cannot be
  // opened, the value stays 1 MiB. A limit of 65536 gives 65536, and one of 4 MiB still gives 1
  // MiB.
  if (::geteuid() != 0) std::ifstream("/proc/sys/fs/pipe-max-size") >> most;
  return std::min(most, 1 << 20);
}

TEST_F(SpoolerTest, PipesAndFifosAreWrittenInPlaceAndGrownToTakeLargeWrites) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    StandardOutputRedirect redirect(pipe_ends[1]);
    const int16_t job = OpenJob("-", nullptr, 0);
    ASSERT_EQ(WriteSpool(job, "to the pipe", 11), 11);
    // A pipe is not synced: a sync failure armed here does not touch the job.
    platform::testing::FailNextSpoolSync(EIO);
    EXPECT_EQ(CloseJob(job), 1);
    // The pipe job did not use up the failure, so it is disarmed before the FIFO job below.
    platform::testing::FailNextSpoolSync(0);
  }
  ::close(pipe_ends[1]);
  char received[32] = {};
  EXPECT_EQ(::read(pipe_ends[0], received, sizeof received), 11);
  EXPECT_STREQ(received, "to the pipe");
  // Both ends share one pipe, so the reading end shows the capacity the job set through the
  // writing end.
  EXPECT_EQ(::fcntl(pipe_ends[0], F_GETPIPE_SZ), GrownPipeCapacity());
  ::close(pipe_ends[0]);

  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading without waiting succeeds at once. The job needs this reader,
  // because a FIFO opened for writing alone waits for a reader or is refused.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int16_t job = OpenJob(fifo.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  ASSERT_EQ(WriteSpool(job, "to the fifo", 11), 11);
  EXPECT_EQ(CloseJob(job), 1);
  char fifo_received[32] = {};
  EXPECT_EQ(::read(reader, fifo_received, sizeof fifo_received), 11);
  EXPECT_STREQ(fifo_received, "to the fifo");
  EXPECT_EQ(::fcntl(reader, F_GETPIPE_SZ), GrownPipeCapacity());
  ::close(reader);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"fifo"});
}

// A sink that keeps what it is given and fails where a test asks it to.
class RecordingSink final : public platform::SpoolSink {
 public:
  int Open() override {
    events.push_back("open");
    return open_error;
  }
  int Write(const char* data, std::size_t size) override {
    // The call is recorded before the error is returned, so a failed write still appears in
    // events, while received holds accepted bytes only.
    events.push_back("write " + std::to_string(size));
    if (write_error != 0) return write_error;
    received.append(data, size);
    return 0;
  }
  int Finish() override {
    events.push_back("finish");
    return finish_error;
  }
  void Abandon() override { events.push_back("abandon"); }

  // Each of these is the errno value that the matching call returns, with 0 for success.
  int open_error = 0;
  int write_error = 0;
  int finish_error = 0;
  std::vector<std::string> events;
  std::string received;
};

// A route ties an output name to a sink. The name here is a path inside the test folder, so a job
// that ignored the route would leave a file there. The route is removed before the sink goes out
// of scope.
TEST_F(SpoolerTest, ARoutedOutputWritesIntoItsSinkAndNoFile) {
  const std::string output = (root_ / "queue").string();
  const std::string bytes = Pattern(kMiB + 12345);
  RecordingSink sink;
  platform::RouteSpoolOutput(output, &sink);
  const int16_t job = OpenJob(output.c_str(), "title", 0);
  ASSERT_GT(job, 0);
  WriteInPieces(job, bytes);
  EXPECT_EQ(CloseJob(job), 1);
  EXPECT_EQ(sink.received, bytes);
  // The least possible is one open, one write and one finish.
  ASSERT_GE(sink.events.size(), 3u);
  EXPECT_EQ(sink.events.front(), "open");
  EXPECT_EQ(sink.events.back(), "finish") << "the rest is written before the job finishes";
  EXPECT_EQ(platform::LastSpooledJob().bytes, bytes.size());
  EXPECT_TRUE(Entries(root_).empty());

  platform::RouteSpoolOutput(output, nullptr);
  const int16_t file_job = OpenJob(output.c_str(), "title", 0);
  ASSERT_GT(file_job, 0);
  EXPECT_EQ(CloseJob(file_job), 1);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"queue"}) << "without its route the name is a file again";
}

TEST_F(SpoolerTest, ASinkThatFailsFailsTheJobAndIsAbandoned) {
  struct Case {
    const char* what;
    int open_error, write_error, finish_error;
    bool deleted;
    std::vector<std::string> events;
  };
  // A sink whose Open failed is not abandoned, as it never held a job. A failed Write skips
  // Finish. The deleted job shows no write, since its five bytes were still in the buffer and are
  // dropped.
  const Case cases[] = {
      {"refused open", EIO, 0, 0, false, {"open"}},
      {"failed write", 0, ENOSPC, 0, false, {"open", "write 5", "abandon"}},
      {"failed finish", 0, 0, EIO, false, {"open", "write 5", "finish", "abandon"}},
      {"deleted job", 0, 0, 0, true, {"open", "abandon"}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    sink.open_error = c.open_error;
    sink.write_error = c.write_error;
    sink.finish_error = c.finish_error;
    platform::RouteSpoolOutput("queue", &sink);
    const int16_t job = OpenJob("queue", nullptr, 0);
    if (c.open_error != 0) {
      EXPECT_EQ(job, 0) << c.what;
      EXPECT_EQ(platform::LastSpoolError(), "Input/output error: queue") << c.what;
    } else if (c.deleted) {
      ASSERT_EQ(WriteSpool(job, "bytes", 5), 5) << c.what;
      EXPECT_EQ(DeleteJob(job, 0), 1) << c.what;
    } else {
      ASSERT_EQ(WriteSpool(job, "bytes", 5), 5) << c.what;
      EXPECT_LT(CloseJob(job), 0) << c.what;
    }
    EXPECT_EQ(sink.events, c.events) << c.what;
    // The sink lives for one round of the loop, so its route has to go before the next round makes
    // another.
    platform::RouteSpoolOutput("queue", nullptr);
  }
  // The text dates from the failed finish: deleting a job afterwards does not change the last
  // error.
  EXPECT_EQ(platform::LastSpoolError(), "Input/output error: queue");
}

}  // namespace

namespace {

// Whatever the pipe holds now, without waiting.
std::string Drain(int fd) {
  std::string received;
  char piece[4096];
  for (ssize_t count; (count = ::read(fd, piece, sizeof piece)) > 0;)
    received.append(piece, static_cast<std::size_t>(count));
  return received;
}

// Owns both ends of a pipe whose reading end does not block, as Drain requires. Where a redirect
// to the writing end shares its scope, declare the redirect second, so that standard output is
// restored before the pipe closes.
class PipeFixture {
 public:
  PipeFixture() {
    EXPECT_EQ(::pipe(ends_), 0);
    ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeFixture() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  int reader() const { return ends_[0]; }
  int writer() const { return ends_[1]; }

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace

// How much of a file's cached data is dirty, that is, not yet handed to the disk (the cachestat
// system call); nothing where the kernel cannot say.
std::optional<uint64_t> DirtyPages(const fs::path& path) {
  struct Range {
    uint64_t offset;
    uint64_t length;  // 0: to the end of the file
  } range{0, 0};
  // The kernel fills this structure by position, so the order and the 64-bit width of the fields
  // must stay as they are. The counts are in pages, and pages already on their way to the disk
  // count as writeback, not dirty.
  struct Counts {
    uint64_t cache, dirty, writeback, evicted, recently_evicted;
  } counts{};
  constexpr long kCachestat = 451;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const long result = fd < 0 ? -1 : ::syscall(kCachestat, fd, &range, &counts, 0);
  if (fd >= 0) ::close(fd);
  // Covers a file that could not be opened as well as a kernel without this call, so callers see a
  // single "not known" answer.
  if (result != 0) return std::nullopt;
  return counts.dirty;
}

TEST_F(SpoolerTest, AFileJobHandsItsDataToTheDiskWhileItIsWritten) {
  struct statfs place {};
  ASSERT_EQ(::statfs(root_.c_str(), &place), 0);
  if (place.f_type == TMPFS_MAGIC) GTEST_SKIP() << "memory has no disk to write to";
  const int16_t job = OpenJob((root_ / "out.ps").c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  WriteInPieces(job, Pattern(8 * kMiB));
  const std::vector<std::string> entries = Entries(root_);
  ASSERT_EQ(entries.size(), 1u);
  // The job is still open, so its data is in a partial file with an unpredictable name, which is
  // taken from the folder listing.
  const std::optional<uint64_t> dirty = DirtyPages(root_ / entries[0]);
  if (!dirty) GTEST_SKIP() << "the kernel cannot tell a file's dirty pages";
  // All but the last window at most (2 MiB, and the pieces still gathered) is on its way to disk.
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // With pages of 4 KiB, the 8 MiB written are 2048 pages, of which the 2 MiB window accounts for
  // 512. A job that left all its data to the system could exceed the bound by far.
  EXPECT_LE(*dirty * page, platform::SpoolFile::kWriteBackWindow + platform::SpoolFile::kGatherBufferSize)
      << *dirty << " pages of the 8 MiB written are still dirty";
  EXPECT_EQ(CloseJob(job), 1);
}

TEST_F(SpoolerTest, LentBytesAreWrittenFromTheCallersMemoryInOrderWhenTheBufferIsReturned) {
  PipeFixture pipe;
  StandardOutputRedirect redirect(pipe.writer());
  char lent[] = "AAAABBBBCCCCDDDD";
  const int16_t job = OpenJob("-", nullptr, 0);
  ASSERT_GT(job, 0);

  // From here until the buffer is returned, writes that point into lent are noted and not copied,
  // so the caller must keep that memory alive. Changing it in between changes the output, as the
  // 'Z' below shows.
  platform::LendSpoolBuffer(lent, sizeof lent);
  ASSERT_EQ(WriteSpool(job, lent, 4), 4);
  ASSERT_EQ(WriteSpool(job, lent + 4, 4), 4);
  // These bytes lie outside the lent memory, yet they must keep their place between the lent
  // pieces. The CCCC part is never written, so the output goes straight from "ticket" to "DDDD".
  ASSERT_EQ(WriteSpool(job, "ticket", 6), 6);
  ASSERT_EQ(WriteSpool(job, lent + 12, 4), 4);
  EXPECT_EQ(Drain(pipe.reader()), "") << "nothing is written while the buffer is lent";
  // The lent bytes were never copied: what the buffer holds when it is returned is what goes out.
  lent[0] = 'Z';
  platform::ReturnSpoolBuffer();
  EXPECT_EQ(Drain(pipe.reader()), "ZAAABBBBticketDDDD");

  // A job deleted while the buffer is lent writes nothing more.
  const int16_t deleted = OpenJob("-", nullptr, 0);
  platform::LendSpoolBuffer(lent, sizeof lent);
  ASSERT_EQ(WriteSpool(deleted, lent, 8), 8);
  EXPECT_EQ(DeleteJob(deleted, 0), 1);
  platform::ReturnSpoolBuffer();
  EXPECT_EQ(Drain(pipe.reader()), "");

  // A write that fails when the buffer is returned fails the job at its next call.
  platform::LendSpoolBuffer(lent, sizeof lent);
  // This write reports success because nothing has gone out yet. The real write happens when the
  // buffer is returned, and that call gives no result, so the job has to hold the error for its
  // next call.
  ASSERT_EQ(WriteSpool(job, lent, 8), 8);
  platform::testing::FailNextSpoolWrite(EIO);
  platform::ReturnSpoolBuffer();
  EXPECT_EQ(WriteSpool(job, lent, 1), SP_ERROR);
  EXPECT_EQ(CloseJob(job), SP_ERROR);
  EXPECT_EQ(platform::LastSpoolError(), "Input/output error: -");
}

TEST_F(SpoolerTest, OutputsThatAreNotRegularFilesAreWrittenInPlaceAndLinksAreFollowed) {
  // A link to a regular file: the file is replaced, keeping its permissions; the link stays.
  std::ofstream(root_ / "real.ps") << "old";
  fs::permissions(root_ / "real.ps", fs::perms(0644));
  fs::create_symlink("real.ps", root_ / "link.ps");
  // A chain of relative links to a file that does not exist yet: it is made, private.
  fs::create_directory(root_ / "sub");
  // Two links in a row: "first" leads to "next", which leads to "sub/new.ps". Each relative target
  // counts from the folder that holds the link.
  fs::create_symlink("next", root_ / "first");
  fs::create_symlink("sub/new.ps", root_ / "next");
  // A device, a FIFO and standard output behind links.
  fs::create_symlink("/dev/null", root_ / "null");
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", root_ / "fifo-link");
  // The target names whatever descriptor 1 is when the link is opened, so the link can be made now
  // and used later inside the redirect.
  fs::create_symlink("/proc/self/fd/1", root_ / "stdout");
  const int fifo_reader = ::open((root_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo_reader, 0);
  PipeFixture pipe;

  // An assertion that fails in here ends this lambda only, so the remaining outputs are still
  // tried.
  const auto print = [](const fs::path& output, const std::string& bytes) {
    const int16_t job = OpenJob(output.c_str(), nullptr, 0);
    ASSERT_GT(job, 0) << output << ": " << platform::LastSpoolError();
    ASSERT_EQ(WriteSpool(job, bytes.data(), static_cast<uint16_t>(bytes.size())), static_cast<int16_t>(bytes.size()));
    ASSERT_EQ(CloseJob(job), 1) << output << ": " << platform::LastSpoolError();
  };
  print(root_ / "link.ps", "through the link");
  print(root_ / "first", "through two links");
  print(root_ / "null", "to the device");
  print(root_ / "fifo-link", "to the fifo");
  {
    StandardOutputRedirect redirect(pipe.writer());
    print(root_ / "stdout", "to standard output");
  }

  EXPECT_EQ(ReadFile(root_ / "real.ps"), "through the link");
  EXPECT_EQ(Permissions(root_ / "real.ps"), 0644u);
  EXPECT_EQ(ReadFile(root_ / "sub" / "new.ps"), "through two links");
  EXPECT_EQ(Permissions(root_ / "sub" / "new.ps"), 0600u);
  EXPECT_EQ(Drain(fifo_reader), "to the fifo");
  EXPECT_EQ(Drain(pipe.reader()), "to standard output");
  ::close(fifo_reader);
  // A job that renamed its finished file over the given path would turn the link into a plain
  // file. This check catches that where the content alone would look right.
  for (const char* link : {"link.ps", "first", "next", "null", "fifo-link", "stdout"}) {
    EXPECT_TRUE(fs::is_symlink(root_ / link)) << link << " is still a link";
  }
  EXPECT_EQ(Entries(root_), (std::vector<std::string>{"fifo", "fifo-link", "first", "link.ps", "next", "null",
                                                      "real.ps", "stdout", "sub"}));
  EXPECT_EQ(Entries(root_ / "sub"), std::vector<std::string>{"new.ps"});

  // Links that go round lead nowhere.
  fs::create_symlink("loop-b", root_ / "loop-a");
  fs::create_symlink("loop-a", root_ / "loop-b");
  // Each link points to the other, so following them never ends, and the open has to be refused
  // with the system's own error.
  EXPECT_EQ(OpenJob((root_ / "loop-a").c_str(), nullptr, 0), 0);
  EXPECT_EQ(platform::LastSpoolError(), "Too many levels of symbolic links: " + (root_ / "loop-a").string());
}

TEST_F(SpoolerTest, SocketsAreWrittenInPlace) {
  // A listening socket in the file system gets a connection of its own.
  const fs::path path = root_ / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The listener queues the connection, so the job can connect, write and close before accept is
  // called, all in one thread.
  ASSERT_EQ(::listen(listener, 1), 0);
  const int16_t job = OpenJob(path.c_str(), nullptr, 0);
  ASSERT_GT(job, 0) << platform::LastSpoolError();
  ASSERT_EQ(WriteSpool(job, "to the socket", 13), 13);
  ASSERT_EQ(CloseJob(job), 1);
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  char received[32] = {};
  // MSG_WAITALL waits for 32 bytes or the end of the stream. It returns with 13 because the job
  // closed its end, so this also shows that the connection was not left open.
  EXPECT_EQ(::recv(accepted, received, sizeof received, MSG_WAITALL), 13);
  EXPECT_STREQ(received, "to the socket");
  ::close(accepted);
  ::close(listener);

  // Standard output that is a socket cannot be opened again by name; the job writes to it.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  fs::create_symlink("/proc/self/fd/1", root_ / "stdout");
  {
    StandardOutputRedirect redirect(pair[1]);
    const int16_t to_stdout = OpenJob((root_ / "stdout").c_str(), nullptr, 0);
    ASSERT_GT(to_stdout, 0) << platform::LastSpoolError();
    ASSERT_EQ(WriteSpool(to_stdout, "to standard output", 18), 18);
    ASSERT_EQ(CloseJob(to_stdout), 1);
  }
  char from_stdout[32] = {};
  // The writing end is still open in this process, so if the bytes were missing a plain recv would
  // wait forever. MSG_DONTWAIT turns that into a failed check.
  EXPECT_EQ(::recv(pair[0], from_stdout, sizeof from_stdout, MSG_DONTWAIT), 18);
  EXPECT_STREQ(from_stdout, "to standard output");
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_EQ(Entries(root_), (std::vector<std::string>{"socket", "stdout"}));
}

TEST_F(SpoolerTest, EachJobRemovesTheAbandonedPartialFilesOfItsFolder) {
  const fs::path spool = root_ / "spool";
  fs::create_directory(spool);
  platform::SetSpoolDirectory(spool.string());
  // Abandoned: their writers are gone, nothing holds their lock.
  for (const fs::path& folder : {root_, spool}) std::ofstream(folder / ".tarken-job-abandon1.partial") << "x";
  // A live writer elsewhere holds its lock; files of other forms and a folder are not jobs.
  std::ofstream(root_ / ".tarken-job-livejob1.partial") << "x";
  const int live = ::open((root_ / ".tarken-job-livejob1.partial").c_str(), O_RDONLY);
  // A flock lock belongs to the open file, not to the process, so it also holds against a second
  // open of the same file in this process. That lets the test play the other writer itself.
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
  std::ofstream(root_ / ".tarken-job-NOTMINE1.partial") << "x";
  std::ofstream(root_ / "notes.partial") << "x";
  // This name has the right form but belongs to a folder, so the form alone must not be enough for
  // removal.
  fs::create_directory(root_ / ".tarken-job-folder01.partial");

  // A job open in the folder is live too: the next job leaves it alone.
  const int16_t first = OpenJob((root_ / "first.ps").c_str(), nullptr, 0);
  ASSERT_GT(first, 0);
  const int16_t second = OpenJob((root_ / "second.ps").c_str(), nullptr, 0);
  ASSERT_GT(second, 0);
  const int16_t spooled = OpenJob(nullptr, "Report", 0);
  ASSERT_GT(spooled, 0);
  // Closing the first job proves that opening the second one did not remove its partial file,
  // since the close would otherwise have nothing to put in place.
  for (const int16_t job : {first, second, spooled}) {
    ASSERT_EQ(WriteSpool(job, "%!PS\n", 5), 5);
    ASSERT_EQ(CloseJob(job), 1) << platform::LastSpoolError();
  }
  ::close(live);

  // Compared with the starting state, only the "abandon1" file is gone. The spool folder is
  // checked separately, because the job that cleans it is the one opened there.
  EXPECT_EQ(Entries(root_), (std::vector<std::string>{".tarken-job-NOTMINE1.partial", ".tarken-job-folder01.partial",
                                                      ".tarken-job-livejob1.partial", "first.ps", "notes.partial",
                                                      "second.ps", "spool"}));
  EXPECT_EQ(Entries(spool).size(), 1u);
  EXPECT_FALSE(IsPartial(Entries(spool)[0]));
}
