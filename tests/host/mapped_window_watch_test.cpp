// SPDX-License-Identifier: Apache-2.0
// The watch over a mapped window: a page lost inside it reads as zeros and is noted; a bus error
// anywhere else ends the process as it would without the watch; one window is watched at a time.
#include "host/mapped_window_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tarken::host::MappedWindowWatch;

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// A file of two pages of 'a', with no name, mapped whole.
class MappedFile {
 public:
  MappedFile() {
    std::string path = (std::filesystem::temp_directory_path() / "tarken-mapped-XXXXXX").string();
    fd_ = ::mkstemp(path.data());
    ::unlink(path.c_str());
    const std::string bytes(2 * kPage, 'a');
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    bytes_ = static_cast<char*>(::mmap(nullptr, 2 * kPage, PROT_READ, MAP_PRIVATE, fd_, 0));
  }
  ~MappedFile() {
    ::munmap(bytes_, 2 * kPage);
    ::close(fd_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const char* bytes() const { return bytes_; }
  void CutToNothing() const { EXPECT_EQ(::ftruncate(fd_, 0), 0); }

 private:
  int fd_ = -1;
  char* bytes_ = nullptr;
};

TEST(MappedWindowWatch, APageLostInsideTheWindowReadsAsZerosAndIsNoted) {
  const MappedFile file;
  MappedWindowWatch watch;
  ASSERT_TRUE(watch.claimed());
  watch.Watch(file.bytes(), 2 * kPage);
  EXPECT_EQ(file.bytes()[kPage], 'a');
  EXPECT_FALSE(watch.PagesLost());

  file.CutToNothing();
  const volatile char* lost = file.bytes() + kPage + 10;
  EXPECT_EQ(*lost, '\0');
  EXPECT_TRUE(watch.PagesLost());
}

TEST(MappedWindowWatch, OneWindowIsWatchedAtATime) {
  {
    MappedWindowWatch first;
    EXPECT_TRUE(first.claimed());
    const MappedWindowWatch second;
    EXPECT_FALSE(second.claimed());
    EXPECT_FALSE(second.PagesLost());
  }
  const MappedWindowWatch after;
  EXPECT_TRUE(after.claimed()) << "the window is free again once its watch has gone";
  EXPECT_FALSE(after.PagesLost()) << "a new watch starts with nothing lost";
}

// The process did not carry on past the bus error: it died of the signal, or of a sanitizer's
// report of it (which aborts or exits with an error, as the sanitizer is set).
bool StoppedAtTheBusError(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }

TEST(MappedWindowWatchDeathTest, ABusErrorOutsideTheWindowStillEndsTheProcess) {
  EXPECT_EXIT(
      {
        const MappedFile file;
        MappedWindowWatch watch;
        watch.Watch(file.bytes(), kPage);  // the first page only
        file.CutToNothing();
        const volatile char* outside = file.bytes() + kPage;
        static_cast<void>(*outside);
        std::exit(0);
      },
      StoppedAtTheBusError, "");
}

}  // namespace
