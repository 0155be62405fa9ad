// SPDX-License-Identifier: Apache-2.0
#include "printer_app/pdf_to_postscript.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix_io.h"

// Runs pdftops as a child process and turns its failure into an exception. PdfToPostScript makes a
// pipe the child's standard error, closes its own write end, lets ReadMessage drain the pipe and
// only then collects the exit status. Waiting first could hang, with the child blocked on a full
// pipe.
extern char** environ;

namespace tarken::printer_app {
namespace {

// What pdftops says about a document it cannot convert; the rest of a long message is dropped.
constexpr std::size_t kMessageLimit = 2048;

std::string ReadMessage(int fd) {
  std::string message;
  std::array<char, 512> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    // Reading goes on past the limit so that the child never blocks. The size is tested before
    // appending, so the text can reach 2047 + 512 = 2559 bytes, hence the cut at the end.
    if (message.size() < kMessageLimit) message.append(buffer.data(), static_cast<std::size_t>(count));
  }
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message.substr(0, kMessageLimit);
}

}  // namespace

void PdfToPostScript(const std::string& pdf, const std::string& postscript) {
  int ends[2];
  // Close-on-exec keeps both ends out of the child; the copy that dup2 makes as standard error
  // lacks the flag and survives.
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw ConversionError(std::string("cannot start pdftops: ") + std::strerror(errno));
  const platform::FileDescriptor messages(ends[0]);
  platform::FileDescriptor messages_in(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, messages_in.get(), STDERR_FILENO);
  std::vector<std::string> words = {"pdftops", "-level3", "-origpagesizes", pdf, postscript};
  // The pointers lead into words, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The error number is the return value, not errno.
  const int spawned = ::posix_spawnp(&pid, "pdftops", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Only pdftops writes to the pipe from here on, so reading it ends when pdftops does.
  messages_in.reset();
  if (spawned != 0)
    throw ConversionError(std::string("cannot start pdftops (poppler-utils): ") + std::strerror(spawned));
  const std::string message = ReadMessage(messages.get());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit code and counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw ConversionError("the PDF document cannot be turned into PostScript" +
                          (message.empty() ? std::string() : ": " + message));
  }
}

}  // namespace tarken::printer_app
