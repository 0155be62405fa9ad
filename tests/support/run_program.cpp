// SPDX-License-Identifier: Apache-2.0
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {
// Runs a child process with its standard streams tied to files and reports how it ended and what
// it printed. RunProgram puts the input in a scratch file, starts a BackgroundProgram on it and
// waits at once; other callers may start several and wait later. Because output goes to files and
// not pipes, a child that prints a lot can't block on a full pipe before Wait reads it. A positive
// pid_ means a child still to be reaped, and Wait, Signal and the destructor all depend on it.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

// The test's environment (hermetic_environment.h), with the extra variables set over it.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // Inherited entries that `extra` names are left out, so no name appears twice: with HOME=/x in
    // `extra`, "HOME=/root" is cut to "HOME" and skipped, and "HOME=/x" is added below.
    if (!extra.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : extra) variables.push_back(name + "=" + value);
  return variables;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input, const std::map<std::string, std::string>& environment,
                         const std::string& output_path) {
  TemporaryFolder scratch;
  const std::string in_path = scratch.path() + "/in";
  // The unnamed stream closes at the end of this statement, so the whole input is on disk before
  // the child opens it.
  std::ofstream(in_path, std::ios::binary) << input;
  return BackgroundProgram(program, arguments, in_path, environment, output_path).Wait();
}

// Spawned rather than forked, so that no code of the test runs in the child: tests start programs
// from several threads, or many at once.
BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& input_path,
                                     const std::map<std::string, std::string>& environment,
                                     const std::string& output_path) {
  const std::string out_path = scratch_.path() + "/out", err_path = scratch_.path() + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  if (output_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else {
    // Without O_CREAT the path must already exist. Nothing then writes the scratch "out" file, so
    // Wait returns an empty `out`.
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = ChildEnvironment(environment);
  std::vector<char*> envp;
  // These pointers reach into `variables`, which must not change until posix_spawn has returned.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // The program starts with the default action for the signals that a test may have ignored for
  // itself, as a program started from a shell does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, whereas a caught one returns to its default by
  // itself.
  for (const int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal_number);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
  pid_ = pid;
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) {
    Kill();
    Wait();
  }
}

void BackgroundProgram::Kill() { Signal(SIGKILL); }

void BackgroundProgram::Signal(int number) {
  // The check matters because kill with pid -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, number);
}

ProgramResult BackgroundProgram::Wait() {
  ProgramResult result;
  int status = 0;
  // An exit with code 3 gives exit_code 3 and signal 0; death by SIGKILL gives exit_code -1 and
  // signal 9.
  if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  // Once reaped, the process id may be reused, so it is forgotten here and a later Signal or the
  // destructor can't hit a stranger.
  pid_ = -1;
  result.out = ReadFile(scratch_.path() + "/out");
  result.err = ReadFile(scratch_.path() + "/err");
  return result;
}

std::string TarkenPath() { return std::string(TARKEN_BINARY_DIR) + "/tarken"; }

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarken-test-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
