// SPDX-License-Identifier: Apache-2.0
#include "platform/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::FileDescriptor;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

FileDescriptor OpenDevice(const char* path, int flags) { return FileDescriptor(::open(path, flags | O_CLOEXEC)); }

// A pipe's two ends, each with its owner.
struct Pipe {
  Pipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    reader.reset(ends[0]);
    writer.reset(ends[1]);
  }
  FileDescriptor reader;
  FileDescriptor writer;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

TEST(FileDescriptorTest, ClosesOnceSoTheNumberAgainInUseStaysOpen) {
  std::optional<FileDescriptor> reopened;
  int fd = -1;
  {
    FileDescriptor owner = OpenDevice("/dev/null", O_RDONLY);
    fd = owner.get();
    ASSERT_GE(fd, 0);
    owner.reset();
    EXPECT_EQ(owner.get(), -1);
    EXPECT_FALSE(IsOpen(fd));
    // The lowest free number is handed out again, to a file the owner does not own.
    reopened.emplace(OpenDevice("/dev/null", O_RDONLY));
    ASSERT_EQ(reopened->get(), fd);
  }
  EXPECT_TRUE(IsOpen(fd));
}

TEST(FileDescriptorTest, MovingHandsTheDescriptorOverAndAnAssignedOwnerClosesWhatItHeld) {
  Pipe pipe;
  const int reader = pipe.reader.get();
  const int writer = pipe.writer.get();
  FileDescriptor taker;
  {
    FileDescriptor moved(std::move(pipe.writer));
    EXPECT_EQ(pipe.writer.get(), -1);
    EXPECT_EQ(moved.get(), writer);
    taker = std::move(moved);
    EXPECT_EQ(moved.get(), -1);
  }
  // The moved-from owners are gone (or still there, empty): none closed the descriptor.
  EXPECT_TRUE(IsOpen(writer));
  EXPECT_EQ(taker.get(), writer);
  taker = std::move(pipe.reader);
  EXPECT_FALSE(IsOpen(writer));
  EXPECT_EQ(taker.get(), reader);
  EXPECT_TRUE(IsOpen(reader));
}

TEST(FileDescriptorTest, AReleasedDescriptorIsLeftOpen) {
  int fd = -1;
  {
    FileDescriptor owner = OpenDevice("/dev/null", O_RDONLY);
    ASSERT_GE(owner.get(), 0);
    fd = owner.release();
    EXPECT_EQ(owner.get(), -1);
  }
  EXPECT_TRUE(IsOpen(fd));
  EXPECT_EQ(platform::CloseDescriptor(fd), 0);
  EXPECT_FALSE(IsOpen(fd));
}

std::atomic<int> interruptions{0};

void CountInterruption(int) { interruptions.fetch_add(1); }

// Handles the signal so, for as long as it lives. Without SA_RESTART, a handled signal interrupts
// the system call that its thread waits in.
class SignalAction {
 public:
  SignalAction(int number, void (*handler)(int)) : number_(number) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    EXPECT_EQ(::sigaction(number, &action, &previous_), 0);
  }
  ~SignalAction() { ::sigaction(number_, &previous_, nullptr); }
  SignalAction(const SignalAction&) = delete;
  SignalAction& operator=(const SignalAction&) = delete;

 private:
  int number_;
  struct sigaction previous_ {};
};

// The state of a thread of this process as /proc shows it: 'S' while it waits in a system call.
char ThreadState(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
}

int BytesInPipe(int reader) {
  int bytes = 0;
  return ::ioctl(reader, FIONREAD, &bytes) == 0 ? bytes : -1;
}

using Writer = std::function<int(int fd, std::string& data)>;

int WriteAllOfIt(int fd, std::string& data) { return platform::WriteAll(fd, data.data(), data.size()); }

// The data in pieces of these sizes, the last taking the rest.
Writer InPieces(std::vector<std::size_t> sizes) {
  return [sizes](int fd, std::string& data) {
    std::vector<iovec> pieces;
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
      pieces.push_back({data.data() + at, size});
      at += size;
    }
    pieces.push_back({data.data() + at, data.size() - at});
    return platform::WriteGathered(fd, pieces.data(), pieces.size());
  };
}

// A writer blocked on a full pipe is interrupted twice: first when its call has put some bytes
// into the pipe (the call returns short), then when its next call has put none (EINTR). Every
// byte must still arrive, once and in order.
TEST(WriteAllTest, AFullPipeInterruptedBySignalsStillGetsEveryByteInOrder) {
  struct Case {
    const char* name;
    Writer write;
  };
  const Case cases[] = {
      {"one block", WriteAllOfIt},
      // The first call ends inside the first piece, and a piece of one byte follows it.
      {"gathered pieces", InPieces({70000, 1, 100000})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    interruptions = 0;
    const SignalAction counted(SIGUSR1, CountInterruption);
    Pipe pipe;
    const int capacity = ::fcntl(pipe.writer.get(), F_SETPIPE_SZ, 64 * 1024);
    ASSERT_GT(capacity, 0);
    const std::string expected = Pattern(5 * static_cast<std::size_t>(capacity) + 321);
    std::string data = expected;

    std::atomic<pid_t> writer_thread{0};
    std::atomic<bool> returned{false};
    int result = -1;
    std::thread writer([&] {
      writer_thread = ::gettid();
      result = c.write(pipe.writer.get(), data);
      // The reader meets the end of the data when the writer gives up too soon.
      pipe.writer.reset();
      returned = true;
    });
    const auto wait_until = [&](const std::function<bool()>& condition) {
      while (!returned && !condition()) std::this_thread::yield();
    };
    // The pipe is full while the first call has more to write: it waits in the kernel.
    wait_until([&] { return BytesInPipe(pipe.reader.get()) == capacity; });
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    wait_until([] { return interruptions == 1; });
    // After the handler the writer calls again and waits, with nothing written by that call.
    wait_until([&] { return ThreadState(writer_thread) == 'S'; });
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    wait_until([] { return interruptions == 2; });

    std::string received;
    char buffer[16 * 1024];
    for (ssize_t count = 0; (count = ::read(pipe.reader.get(), buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(count));
    }
    writer.join();
    EXPECT_EQ(interruptions, 2);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(received == expected) << received.size() << " bytes of " << expected.size();
  }
}

TEST(WriteAllTest, ReturnsTheCauseOfTheWriteThatFails) {
  // A pipe without a reader fails with EPIPE once SIGPIPE no longer ends the process.
  const SignalAction ignored(SIGPIPE, SIG_IGN);
  Pipe readerless;
  readerless.reader.reset();
  struct Case {
    const char* name;
    FileDescriptor fd;
    int error;
  };
  Case cases[] = {
      {"a full device", OpenDevice("/dev/full", O_WRONLY), ENOSPC},
      {"a pipe without a reader", std::move(readerless.writer), EPIPE},
      {"a descriptor open for reading only", OpenDevice("/dev/null", O_RDONLY), EBADF},
  };
  const std::string data = Pattern(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.fd.get(), 0);
    EXPECT_EQ(platform::WriteAll(c.fd.get(), data.data(), data.size()), c.error);
    std::string copy = data;
    EXPECT_EQ(InPieces({10, 20000})(c.fd.get(), copy), c.error);
  }
}

TEST(WriteAllTest, EmptyPiecesAreSkippedAndNothingToWriteIsNoFailure) {
  Pipe pipe;
  std::string a = "ab", c = "c";
  std::vector<iovec> pieces = {{nullptr, 0}, {a.data(), a.size()}, {nullptr, 0}, {nullptr, 0}, {c.data(), c.size()}};
  EXPECT_EQ(platform::WriteGathered(pipe.writer.get(), pieces.data(), pieces.size()), 0);
  std::vector<iovec> empty = {{nullptr, 0}, {nullptr, 0}};
  EXPECT_EQ(platform::WriteGathered(pipe.writer.get(), empty.data(), empty.size()), 0);
  pipe.writer.reset();
  char received[8] = {};
  EXPECT_EQ(::read(pipe.reader.get(), received, sizeof received), 3);
  EXPECT_STREQ(received, "abc");
}

TEST(SyncTest, AFolderThatCannotBeSyncedIsNoFailureButAFileIs) {
  // A pipe cannot be synced and says so with EINVAL, as some file systems do of their folders.
  Pipe pipe;
  EXPECT_EQ(platform::SyncFile(pipe.writer.get()), EINVAL);
  EXPECT_EQ(platform::SyncFolder(pipe.writer.get()), 0);
  EXPECT_EQ(platform::SyncFolder(-1), EBADF);
}

}  // namespace
