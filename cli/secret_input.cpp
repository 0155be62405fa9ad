// SPDX-License-Identifier: Apache-2.0
#include "cli/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "cli/command_line.h"
#include "host/secret_memory.h"
#include "options/job_options.h"

namespace cli {
namespace {

// More than any text option holds, so that the option's own check names a long one; nothing of
// an endless input is kept beyond it.
constexpr std::size_t kLongestSecret = 4096;

constexpr const char* kHint =
    "the password is never taken from the command line, where every user can read it: give "
    "Password=- and the password on standard input (printf '%s' \"$PASSWORD\" | tarken options set "
    "Password=-), or type it at the prompt";

// Echo off while the terminal's line is read; the terminal's settings come back however it ends.
class HiddenTyping {
 public:
  HiddenTyping() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios hidden = saved_;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden.c_lflag |= ECHONL;
    restore_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
  }
  ~HiddenTyping() {
    if (restore_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

 private:
  termios saved_{};
  bool restore_ = false;
};

// Standard input up to its end, or on a terminal up to the line's end; at most kLongestSecret + 1
// bytes.
std::string ReadInput(bool one_line) {
  std::string text;
  char byte = 0;
  while (text.size() <= kLongestSecret) {
    const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw std::runtime_error(std::string("cannot read the password: ") + std::strerror(errno));
    if (count == 0 || (one_line && byte == '\n')) break;
    text += byte;
  }
  return text;
}

// Every copier model names the field alike; names match in any case.
bool NamesPassword(const std::string& assignment) {
  const std::size_t equals = assignment.find('=');
  const std::string_view password = options::Info(options::Field::Password).name;
  return equals == password.size() &&
         std::equal(password.begin(), password.end(), assignment.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::string ReadSecret(const std::string& prompt) {
  tarken::host::KeepProcessMemoryPrivate();
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  std::string secret;
  if (terminal) {
    std::cerr << prompt << std::flush;
    const HiddenTyping hidden;
    secret = ReadInput(true);
  } else {
    secret = ReadInput(false);
  }
  if (secret.size() > kLongestSecret) throw UsageError("the password on standard input is too long");
  if (!secret.empty() && secret.back() == '\n') secret.pop_back();
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  return secret;
}

void TakePasswordFromInput(std::vector<std::string>& assignments, bool input_taken) {
  bool read = false;
  for (std::string& assignment : assignments) {
    if (!NamesPassword(assignment)) continue;
    const std::string name = assignment.substr(0, assignment.find('='));
    const std::string value = assignment.substr(name.size() + 1);
    if (value.empty()) continue;
    if (value != kFromInput) throw UsageError(kHint);
    if (input_taken) throw UsageError("standard input is the document here: Password=- cannot read it as well");
    if (read) throw UsageError("the password can be read from standard input once only");
    assignment = name + "=" + ReadSecret("Password: ");
    read = true;
  }
}

}  // namespace cli
