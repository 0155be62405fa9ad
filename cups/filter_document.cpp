// SPDX-License-Identifier: Apache-2.0
#include "cups/filter_document.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tarken::cups {
namespace {

constexpr std::string_view kPdfStart = "%PDF";
// Where the print service keeps its programs when it does not say ($CUPS_SERVERBIN).
constexpr const char* kDefaultServerBin = "/usr/lib/cups";
// How long a converter that is stopped may take to end before it is killed.
constexpr std::chrono::milliseconds kStopGrace(1000);

// The first bytes of what the descriptor reads next, as many as `wanted` when the document has them,
// without taking any: read at the file's offset, or copied from a pipe (tee). Empty when it can be
// seen neither way (a terminal, a socket), or when `cancelled` is set while it waits.
std::string FirstBytes(int fd, std::size_t wanted, const volatile std::sig_atomic_t* cancelled) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {};
  std::string bytes(wanted, '\0');
  if (S_ISREG(status.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t got = ::pread(fd, bytes.data(), wanted, at < 0 ? 0 : at);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
  }
  if (!S_ISFIFO(status.st_mode)) return {};
  int copy[2];
  if (::pipe2(copy, O_CLOEXEC) != 0) return {};
  const platform::FileDescriptor copy_out(copy[0]), copy_in(copy[1]);
  for (;;) {
    // Whether the writer has gone is asked first, so that the copy after it holds all it wrote.
    pollfd writer{fd, POLLIN, 0};
    const bool writer_gone = ::poll(&writer, 1, 0) > 0 && (writer.revents & POLLHUP) != 0;
    // tee waits until the pipe holds something, and copies what it holds without taking it.
    const ssize_t copied = ::tee(fd, copy_in.get(), wanted, 0);
    if (copied < 0 && errno == EINTR && (cancelled == nullptr || *cancelled == 0)) continue;
    if (copied <= 0) return {};
    const ssize_t got = ::read(copy_out.get(), bytes.data(), static_cast<std::size_t>(copied));
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) >= wanted || writer_gone) {
      bytes.resize(static_cast<std::size_t>(got));
      return bytes;
    }
    // Fewer bytes than wanted so far: the rest is on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (cancelled != nullptr && *cancelled != 0) return {};
  }
}

// Waits for the process to end, and keeps how it ended in `status`; false when it cannot.
bool WaitFor(pid_t process, int& status) {
  for (;;) {
    if (::waitpid(process, &status, 0) == process) return true;
    if (errno != EINTR) return false;
  }
}

// Whether the process ends within `time`; then `status` says how.
bool EndsWithin(pid_t process, int& status, std::chrono::milliseconds time) {
  const auto give_up = std::chrono::steady_clock::now() + time;
  for (;;) {
    const pid_t ended = ::waitpid(process, &status, WNOHANG);
    if (ended == process || (ended < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Stops the process: SIGTERM, and SIGKILL when it has not ended within kStopGrace (pdftops ignores
// SIGTERM while it copies its input); waits for it.
void Stop(pid_t process) {
  ::kill(process, SIGTERM);
  int status = 0;
  if (EndsWithin(process, status, kStopGrace)) return;
  ::kill(process, SIGKILL);
  WaitFor(process, status);
}

}  // namespace

FilterDocument::FilterDocument(const FilterJob& job, const volatile std::sig_atomic_t* cancelled)
    : name_(job.file.empty() ? "standard input" : job.file) {
  if (!job.file.empty()) {
    opened_.reset(::open(job.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (opened_.get() < 0) throw FilterError("cannot read " + job.file + ": " + std::strerror(errno));
  }
  pdf_ = FirstBytes(fd(), kPdfStart.size(), cancelled) == kPdfStart;
}

FilterDocument::~FilterDocument() { EndConversion(true); }

int FilterDocument::fd() const {
  if (converted_.get() >= 0) return converted_.get();
  return opened_.get() >= 0 ? opened_.get() : STDIN_FILENO;
}

void FilterDocument::ConvertPdf(const FilterJob& job, std::string_view print_color_mode) {
  const char* server_bin = std::getenv("CUPS_SERVERBIN");
  const std::string program =
      std::string(server_bin != nullptr && *server_bin != '\0' ? server_bin : kDefaultServerBin) + "/filter/pdftops";
  // A later option of a name replaces an earlier one, as the print service reads them.
  std::vector<std::string> words = {"pdftops",  job.job_id,
                                    job.user,   job.title,
                                    job.copies, job.options + " print-color-mode=" + std::string(print_color_mode)};
  if (!job.file.empty()) words.push_back(job.file);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0)
    throw FilterError(std::string("cannot convert the PDF: ") + std::strerror(errno));
  platform::FileDescriptor read_end(output[0]);
  const platform::FileDescriptor write_end(output[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  if (!job.file.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw FilterError("cannot convert the PDF with the print service's " + program + ": " + std::strerror(spawned));
  }
  converter_ = pid;
  converted_ = std::move(read_end);
}

std::string FilterDocument::EndConversion(bool print_failed) {
  if (converter_ <= 0) return {};
  converted_.reset();
  const pid_t converter = std::exchange(converter_, -1);
  int status = 0;
  if (!print_failed && !WaitFor(converter, status)) {
    return "the print service's pdftops could not be waited for while it converted " + name_;
  }
  if (print_failed) {
    // A converter that failed ends by itself, and its failure is the cause; one that still
    // converts a document that no one reads is stopped, and its end is none of its doing, as is an
    // end for want of a reader.
    if (!EndsWithin(converter, status, kStopGrace)) {
      Stop(converter);
      return {};
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) return {};
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  const std::string how = WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                              : "exited with status " + std::to_string(WEXITSTATUS(status));
  return "the print service's pdftops " + how + " while it converted " + name_ + " (its own messages say why)";
}

}  // namespace tarken::cups
