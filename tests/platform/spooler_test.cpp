#include "platform/spooler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spool_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1u << 20;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsPartial(const std::string& name) {
  return std::regex_match(name, std::regex(R"(\.tarken-job-[0-9a-z]{8}\.partial)"));
}

unsigned Permissions(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Writes the bytes in pieces of varied sizes (up to the largest a call takes), checking each result.
void WriteInPieces(int16_t job, const std::string& bytes) {
  static constexpr std::size_t kPieces[] = {1, 7, 4096, 32767, 32768, 65535, 1000};
  std::size_t done = 0;
  for (std::size_t i = 0; done < bytes.size(); ++i) {
    const auto length =
        static_cast<uint16_t>(std::min(kPieces[i % std::size(kPieces)], bytes.size() - done));
    ASSERT_EQ(WriteSpool(job, bytes.data() + done, length), std::min<int>(length, INT16_MAX));
    done += length;
  }
}

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tarken-spooler-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override {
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
  const std::string bytes = Pattern(3 * kMiB + 12345);

  const int16_t job = OpenJob(output.c_str(), "Report", 0);
  ASSERT_GT(job, 0);
  EXPECT_EQ(platform::JobOutputPath(job), output.string());
  EXPECT_EQ(StartSpoolPage(job), 1);
  WriteInPieces(job, bytes);
  EXPECT_EQ(EndSpoolPage(job), 1);

  // Until the job closes, the old file is untouched and the new data is only in a partial file.
  EXPECT_EQ(ReadFile(output), "previous job");
  const auto during = Entries(root_);
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(IsPartial(during[0])) << during[0];

  ASSERT_EQ(CloseJob(job), 1) << platform::LastSpoolError();
  EXPECT_EQ(ReadFile(output), bytes);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"out.ps"});
  EXPECT_EQ(Permissions(output), 0600u);
  const platform::SpooledJob spooled = platform::LastSpooledJob();
  EXPECT_EQ(spooled.path, output.string());
  EXPECT_EQ(spooled.pages, 1u);
  EXPECT_EQ(spooled.bytes, bytes.size());
}

TEST_F(SpoolerTest, DeletedJobLeavesNothingAndItsHandleIsGone) {
  const fs::path output = root_ / "out.ps";
  const int16_t job = OpenJob(output.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  WriteInPieces(job, Pattern(2 * kMiB));

  EXPECT_EQ(DeleteJob(job, 0), 1);
  EXPECT_TRUE(Entries(root_).empty());
  EXPECT_EQ(WriteSpool(job, "x", 1), SP_ERROR);
  EXPECT_EQ(CloseJob(job), SP_ERROR);
}

TEST_F(SpoolerTest, SpoolDirectoryIsCreatedPrivateAndTitlesNeverLeaveIt) {
  const fs::path store = root_ / "store";
  const fs::path spool = store / "spool";
  platform::SetSpoolDirectory(spool.string());
  const std::string long_title(300, 'L');
  const char* titles[] = {"../../etc/x", "a/b", ".hidden", "tab\there\nnew\x1b[1m", "..", "/",
                          "\xc3\xa9t\xc3\xa9", nullptr, "", long_title.c_str()};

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
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"store"});
  EXPECT_EQ(Entries(store), std::vector<std::string>{"spool"});
  const auto names = Entries(spool);
  ASSERT_EQ(names.size(), std::size(titles));
  const std::regex job_name(R"(\d{8}-\d{6}-\d+-\d+(-[A-Za-z0-9._-]{1,64})?\.ps)");
  for (const auto& name : names) {
    EXPECT_TRUE(std::regex_match(name, job_name)) << name;
    EXPECT_EQ(Permissions(spool / name), 0600u) << name;
  }
  for (const auto& path : paths) EXPECT_EQ(fs::path(path).parent_path(), spool) << path;
}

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

  ASSERT_EQ(WriteSpool(second, "two", 3), 3);
  ASSERT_EQ(WriteSpool(first, "one", 3), 3);
  ASSERT_EQ(CloseJob(second), 1);
  const std::string second_path = platform::LastSpooledJob().path;
  ASSERT_EQ(CloseJob(first), 1);
  EXPECT_EQ(ReadFile(platform::LastSpooledJob().path), "one");
  EXPECT_EQ(ReadFile(second_path), "two");
}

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
      {"spool directory is a file", plain_file.string(), "",
       "Not a directory: " + plain_file.string()},
      {"output under a file", "", (plain_file / "out.ps").string(),
       "Not a directory: " + (plain_file / "out.ps").string()},
      {"output in a missing folder", "", (root_ / "missing/out.ps").string(),
       "No such file or directory: " + (root_ / "missing/out.ps").string()},
      {"output is a folder", "", root_.string(), "Is a directory: " + root_.string()},
  };
  for (const Case& c : cases) {
    platform::SetSpoolDirectory(c.spool_directory);
    EXPECT_EQ(OpenJob(c.output.c_str(), "Report", 0), 0) << c.what;
    EXPECT_EQ(platform::LastSpoolError(), c.cause) << c.what;
  }
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"plain"});
}

TEST_F(SpoolerTest, FailedWriteFailsTheWholeJobAndLeavesNoFinishedFile) {
  struct Case {
    int error_number;
    int16_t code;
    const char* cause;
  };
  const Case cases[] = {
      {ENOSPC, SP_OUTOFDISK, "No space left on device"},
      {EDQUOT, SP_OUTOFDISK, "Disk quota exceeded"},
      {EIO, SP_ERROR, "Input/output error"},
  };
  const fs::path output = root_ / "out.ps";
  std::ofstream(output) << "previous job";
  const std::string block(32767, 'x');
  for (const Case& c : cases) {
    const int16_t job = OpenJob(output.c_str(), nullptr, 0);
    ASSERT_GT(job, 0);
    platform::testing::FailNextSpoolWrite(c.error_number);
    // The buffer goes out when it is full: the write that fills it meets the failure.
    int16_t result = 0;
    for (std::size_t written = 0; written <= kMiB && result >= 0; written += block.size()) {
      result = WriteSpool(job, block.data(), static_cast<uint16_t>(block.size()));
    }
    EXPECT_EQ(result, c.code) << c.cause;
    EXPECT_EQ(platform::LastSpoolError(), std::string(c.cause) + ": " + output.string());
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
    void (*arm)();
    int16_t code;
  };
  const Case cases[] = {
      {"full disk when the rest is written",
       [] { platform::testing::FailNextSpoolWrite(ENOSPC); }, SP_OUTOFDISK},
      {"sync fails", [] { platform::testing::FailNextSpoolSync(EIO); }, SP_ERROR},
  };
  const fs::path output = root_ / "out.ps";
  std::ofstream(output) << "previous job";
  for (const Case& c : cases) {
    const int16_t job = OpenJob(output.c_str(), nullptr, 0);
    ASSERT_GT(job, 0);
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
  for (std::size_t written = 0; written <= kMiB && result >= 0; written += block.size()) {
    result = WriteSpool(large, block.data(), static_cast<uint16_t>(block.size()));
  }
  EXPECT_EQ(result, SP_OUTOFDISK);
  EXPECT_EQ(CloseJob(large), SP_OUTOFDISK);
}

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
      for (std::size_t done = 0; job > 0 && done < bytes.size(); done += 32768) {
        if (WriteSpool(job, bytes.data() + done, 32768) < 0) ::_exit(1);
      }
    }
    if (spooled > 0 && named > 0 && ::write(ready[1], "r", 1) == 1) ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char signal_byte = 0;
  ASSERT_EQ(::read(ready[0], &signal_byte, 1), 1) << "the child failed before it was ready";
  ::close(ready[0]);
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
  EXPECT_EQ(Entries(root_).size(), 2u);
}

TEST_F(SpoolerTest, UnknownAndEndedHandlesAreErrors) {
  const int16_t closed = OpenJob((root_ / "closed.ps").c_str(), nullptr, 0);
  ASSERT_EQ(CloseJob(closed), 1);
  const int16_t deleted = OpenJob((root_ / "deleted.ps").c_str(), nullptr, 0);
  ASSERT_EQ(DeleteJob(deleted, 0), 1);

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
    WriteInPieces(job, bytes);
    EXPECT_EQ(CloseJob(job), 1);

    // A deleted job adds nothing that was still in the buffer.
    const int16_t deleted = OpenJob("-", nullptr, 0);
    ASSERT_EQ(WriteSpool(deleted, "dropped", 7), 7);
    EXPECT_EQ(DeleteJob(deleted, 0), 1);

    // Standard output that is a regular file is synced at close, so a failing sync fails the job.
    const int16_t unsynced = OpenJob("-", nullptr, 0);
    platform::testing::FailNextSpoolSync(EIO);
    EXPECT_EQ(CloseJob(unsynced), SP_ERROR);
  }
  ::close(fd);
  EXPECT_EQ(ReadFile(file), bytes);
  EXPECT_EQ(platform::LastSpooledJob().path, "-");
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"stdout.ps"});
}

TEST_F(SpoolerTest, PipesAndFifosAreWrittenInPlace) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    StandardOutputRedirect redirect(pipe_ends[1]);
    const int16_t job = OpenJob("-", nullptr, 0);
    ASSERT_EQ(WriteSpool(job, "to the pipe", 11), 11);
    // A pipe is not synced: a sync failure armed here does not touch the job.
    platform::testing::FailNextSpoolSync(EIO);
    EXPECT_EQ(CloseJob(job), 1);
    platform::testing::FailNextSpoolSync(0);
  }
  ::close(pipe_ends[1]);
  char received[32] = {};
  EXPECT_EQ(::read(pipe_ends[0], received, sizeof received), 11);
  EXPECT_STREQ(received, "to the pipe");
  ::close(pipe_ends[0]);

  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int16_t job = OpenJob(fifo.c_str(), nullptr, 0);
  ASSERT_GT(job, 0);
  ASSERT_EQ(WriteSpool(job, "to the fifo", 11), 11);
  EXPECT_EQ(CloseJob(job), 1);
  char fifo_received[32] = {};
  EXPECT_EQ(::read(reader, fifo_received, sizeof fifo_received), 11);
  EXPECT_STREQ(fifo_received, "to the fifo");
  ::close(reader);
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"fifo"});
}

}  // namespace
