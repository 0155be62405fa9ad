// SPDX-License-Identifier: Apache-2.0
// A program run in a pseudo-terminal of its own, as a person at a terminal runs it: an interactive
// shell reads the keys typed into it with its line editor (Tab completes), and what it writes
// shows on the terminal. The program gets the test's environment with the extra variables set
// over it, dies with the test process, and is killed by its process id when the session ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace test_support {

class TerminalSession {
 public:
  // Starts the program (a full path) on a new terminal of 80 by 24; throws std::runtime_error
  // when it cannot.
  TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Types the keys ("\t" is Tab, "\x15" Ctrl-U, ...).
  void Type(const std::string& keys);
  // Waits until the terminal shows `text` after everything that an earlier wait took, at most
  // `limit`, and returns what it showed from there up to the text's end. Throws
  // std::runtime_error, with all the terminal showed, when the text does not come or the program ends.
  std::string WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  int terminal_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  std::size_t taken_ = 0;
};

}  // namespace test_support
