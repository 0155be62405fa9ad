// SPDX-License-Identifier: Apache-2.0
#include "tests/support/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/posix_io.h"

// Drives a program through a pseudo-terminal: the constructor forks it onto the terminal, Type
// writes keys to it and WaitFor reads what comes back. All output collects in shown_, and taken_
// marks how far earlier waits have consumed it, so successive waits step forward through one
// transcript. Output is read only inside WaitFor, so text that arrives between calls waits in the
// terminal until the next one.
extern char** environ;

namespace test_support {

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment) {
  // Everything the child needs is made before the fork: it only sets it up and runs the program.
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!environment.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  // Taken before the fork, so the child can tell whether its parent is still the same process.
  const pid_t parent = ::getpid();
  pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("cannot open a terminal: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test died before prctl took effect, no death signal would come; the changed parent id
    // reveals that.
    if (::getppid() != parent) _exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the test.
    _exit(127);
  }
}

TerminalSession::~TerminalSession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) ::close(terminal_);
}

void TerminalSession::Type(const std::string& keys) {
  if (const int error = platform::WriteAll(terminal_, keys.data(), keys.size()); error != 0) {
    throw std::runtime_error("cannot type into the terminal: " + std::string(std::strerror(error)));
  }
}

std::string TerminalSession::WaitFor(const std::string& text, std::chrono::seconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::size_t found = shown_.find(text, taken_);
    if (found != std::string::npos) {
      // With "ab$ cd$ " shown and taken_ 0, waiting for "$ " finds 2, returns "ab$ " and sets
      // taken_ to 4; the same wait again returns "cd$ ".
      const std::string part = shown_.substr(taken_, found + text.size() - taken_);
      taken_ = found + text.size();
      return part;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the terminal never showed '" + text + "'; it showed: " + shown_);
    pollfd ready{terminal_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out afresh
    // from the fixed deadline.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
    // On Linux, reading fails with EIO once no process holds the terminal's other side open, so an
    // error counts as the end too.
    if (got <= 0) {
      throw std::runtime_error("the program ended before the terminal showed '" + text + "'; it showed: " + shown_);
    }
    shown_.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace test_support
