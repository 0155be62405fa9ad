// SPDX-License-Identifier: Apache-2.0
// A process that may hold the job password leaves no core file: `tarken options set Password=-`,
// ended by SIGQUIT while it reads the password, dumps no core where a program that holds no secret
// does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Starts the program in `folder` with a core file limit as high as allowed, the read end of a pipe
// as its standard input and nothing as its output; returns its process id and the pipe's write end.
pid_t StartInFolder(const std::string& folder, const std::vector<std::string>& words, int& input) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[0], STDIN_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    struct rlimit core {};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[0]);
  input = pipe_ends[1];
  return child;
}

// Writes a byte into the program's input and waits until it has read it, so that it runs its own
// code by then; false when it does not read within half a minute.
bool ReadsInput(int input) {
  if (::write(input, "s", 1) != 1) return false;
  int unread = 1;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::ioctl(input, FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return unread == 0;
}

// Ends the program with SIGQUIT, whose default action is a core dump; whether it dumped one.
bool DumpsCoreOnQuit(pid_t child) {
  ::kill(child, SIGQUIT);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT && WCOREDUMP(status);
}

TEST(StoreSecrecyTest, ACommandReadingThePasswordDumpsNoCore) {
  struct rlimit core {};
  ::getrlimit(RLIMIT_CORE, &core);
  if (core.rlim_max == 0) GTEST_SKIP() << "core files are off for every child of this process";
  test_support::TemporaryFolder folder;
  int input = -1;
  const pid_t control = StartInFolder(folder.path(), {"/bin/cat"}, input);
  ASSERT_TRUE(ReadsInput(input));
  const bool control_dumped = DumpsCoreOnQuit(control);
  ::close(input);
  if (!control_dumped) GTEST_SKIP() << "this system writes no core files here";
  std::filesystem::remove_all(folder.path());
  std::filesystem::create_directory(folder.path());

  const pid_t tarken = StartInFolder(
      folder.path(),
      {test_support::TarkenPath(), "--store", folder.path() + "/settings.db", "options", "set", "Password=-"}, input);
  ASSERT_GT(tarken, 0);
  // Once the command has taken the first byte of the password, it reads the rest.
  ASSERT_TRUE(ReadsInput(input)) << "the command did not read the password";
  EXPECT_FALSE(DumpsCoreOnQuit(tarken));
  ::close(input);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no core file, nor anything else";
}

}  // namespace
