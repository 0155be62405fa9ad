// SPDX-License-Identifier: Apache-2.0
// tarken-hermetic-run COMMAND [ARGUMENT...]: runs the command in the suite's hermetic environment
// (hermetic_environment.h), which this program gets as every test program does, and removes the
// environment's folders when the command has ended. CTest runs the suite's script tests under it.
// The exit status is the command's, or 128 and the signal's number when a signal ended it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

pid_t command_pid = -1;

// A test runner that stops the test at its time limit stops the command with it.
void PassOn(int signal_number) {
  if (command_pid > 0) ::kill(command_pid, signal_number);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fputs("usage: tarken-hermetic-run COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  struct sigaction pass_on {};
  pass_on.sa_handler = PassOn;
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal_number, &pass_on, nullptr);
  const int spawned = ::posix_spawnp(&command_pid, argv[1], nullptr, nullptr, argv + 1, environ);
  if (spawned != 0) {
    std::fprintf(stderr, "tarken-hermetic-run: cannot run %s: %s\n", argv[1], std::strerror(spawned));
    return 127;
  }
  int status = 0;
  while (::waitpid(command_pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "tarken-hermetic-run: cannot wait for %s: %s\n", argv[1], std::strerror(errno));
      return 127;
    }
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
