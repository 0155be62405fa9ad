// SPDX-License-Identifier: Apache-2.0
// The account password never on a command line: it is read from standard input (`Password=-`, a
// sheet step's text "-"), from a terminal without echo, and refused with a hint when it is given
// in the arguments, where every user of the machine can read it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using test_support::RunProgram;
using test_support::TarkenPath;

// Checks how the account password reaches the program and where it may appear. Commands get it as
// an argument, through standard input or at a pseudo-terminal, and the stored result is read back
// from the ticket, which carries the password in clear. The fixture's Tarken only builds the
// argument list; the tests pass it to RunProgram or, for the terminal, to execv in a child. The
// store lasts for a whole test, so a password stored by one command is what the next ones start
// from.
class PasswordInputTest : public ::testing::Test {
 protected:
  std::vector<std::string> Tarken(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return arguments;
  }
  // Cuts the value out between the label, which is 19 characters long, and the CR that ends the
  // line: "%%TARKEN: Password two\r\n" gives "two". An empty password still has its line and gives
  // "", while "(none)" tells that the line is absent.
  std::string TicketPassword() const {
    const std::string ticket = RunProgram(TarkenPath(), Tarken({"ticket"})).out;
    const std::size_t at = ticket.find("%%TARKEN: Password ");
    return at == std::string::npos ? "(none)" : ticket.substr(at + 19, ticket.find('\r', at) - at - 19);
  }

  // Must stay ahead of store_, whose initialiser asks it for the path; members are initialised in
  // the order they are declared.
  test_support::TemporaryFolder folder_;
  std::string store_ = folder_.path() + "/settings.db";
  std::string document_ = TARKEN_SOURCE_DIR "/examples/letter.ps";
};

TEST_F(PasswordInputTest, APasswordInTheArgumentsIsRefusedWithTheHowAndNothingIsStored) {
  // These cover the ways in for a password argument: a set, a raw set with the name in lower case,
  // a job option, and text typed or pasted into control 1026 of the Info sheet. The raw set also
  // has a good assignment first, which must not be stored either.
  const std::vector<std::vector<std::string>> commands = {
      {"options", "set", "Password=s3cret"},
      {"options", "set", "--raw", "DocComment=x", "password=s3cret"},
      {"print", document_, "--output", folder_.path() + "/job.ps", "-o", "Password=s3cret"},
      {"sheet", "do", "type", "Info", "1026", "s3cret", "ok"},
      {"sheet", "do", "paste", "Info", "1026", "s3cret", "ok"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const auto result = RunProgram(TarkenPath(), Tarken(command));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("never taken from the command line"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("standard input"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << "the refusal repeats the password";
  }
  // Checked once for the whole list, since one stored password would still be in the ticket here.
  // The job file must be absent too: the print was refused before it created its output.
  EXPECT_EQ(TicketPassword(), "");
  EXPECT_FALSE(std::ifstream(folder_.path() + "/job.ps"));
  EXPECT_EQ(RunProgram(TarkenPath(), Tarken({"sheet", "do", "type", "Info", "1024", "boss", "ok"})).exit_code, 0)
      << "other edits take their text from the arguments";
}

TEST_F(PasswordInputTest, APasswordIsReadFromStandardInput) {
  struct Case {
    std::vector<std::string> command;
    std::string input;
    std::string stored;
  };
  // One line ending is taken off, be it LF or CR LF, and input without one is used as it stands.
  // The option name is matched without regard to case.
  const Case cases[] = {
      {{"options", "set", "Password=-"}, "s3cret\n", "s3cret"},
      {{"options", "set", "PASSWORD=-", "DocOwner=me"}, "two\r\n", "two"},
      {{"sheet", "do", "type", "Info", "1026", "-", "ok"}, "typed", "typed"},
      {{"options", "set", "Password="}, "", ""},  // clearing it reveals nothing
  };
  // The order counts: the last case clears the password, and the check after the print below
  // relies on the store being empty of one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = RunProgram(TarkenPath(), Tarken(c.command), c.input);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(TicketPassword(), c.stored);
  }
  const std::string job = folder_.path() + "/job.ps";
  EXPECT_EQ(
      RunProgram(TarkenPath(), Tarken({"print", document_, "--output", job, "-o", "Password=-"}), "job-pw").exit_code,
      0);
  EXPECT_NE(test_support::ReadFile(job).find("%%TARKEN: Password job-pw\r\n"), std::string::npos);
  EXPECT_EQ(TicketPassword(), "") << "a job's password is not stored";

  // One byte over the limit of 7. The password is refused whole and not cut to fit.
  const auto long_one = RunProgram(TarkenPath(), Tarken({"options", "set", "Password=-"}), "12345678");
  EXPECT_EQ(long_one.exit_code, 2);
  EXPECT_NE(long_one.err.find("Password holds at most 7 bytes, not 8\nnothing was stored"), std::string::npos)
      << long_one.err;

  // The document and the password would both have to come from the one standard input, so the
  // command is refused whichever is meant to be first.
  const auto both = RunProgram(TarkenPath(), Tarken({"print", "-", "-o", "Password=-"}), "%!PS\n");
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.err.find("standard input is the document here"), std::string::npos) << both.err;
}

// Reads what the terminal shows until `wanted` appears or the program ends.
std::string ReadUntil(int terminal, const std::string& wanted) {
  std::string shown;
  // A limit of 20 seconds on a clock that is not set back or forward: a program that hangs ends
  // the wait here and fails the checks that follow.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    pollfd ready{terminal, POLLIN, 0};
    // Waking every 100 ms lets the loop look at its time limit. A timeout and an interrupted poll
    // are treated alike: try again.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char bytes[256];
    const ssize_t count = ::read(terminal, bytes, sizeof bytes);
    // Once the child has closed its side, a read from the master end fails on Linux instead of
    // returning 0, so both count as the end.
    if (count <= 0) break;
    shown.append(bytes, static_cast<std::size_t>(count));
  }
  return shown;
}

TEST_F(PasswordInputTest, AtATerminalThePasswordIsPromptedForAndNotEchoed) {
  const std::string tarken = TarkenPath();
  std::vector<std::string> words = Tarken({"options", "set", "Password=-"});
  words.insert(words.begin(), tarken);
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change or go away before execv.
  // The array is built before the fork, so the child has nothing left to allocate.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error; the parent keeps the
  // other end and plays the user.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execv(tarken.c_str(), argv.data());
    ::_exit(127);
  }
  // The answer must wait for the prompt: what is typed while the terminal still echoes would be
  // shown and fail the check below.
  const std::string prompt = ReadUntil(terminal, "Password: ");
  EXPECT_NE(prompt.find("Password: "), std::string::npos) << prompt;
  // Seven characters, the longest password accepted, and the newline that ends the line.
  ASSERT_EQ(::write(terminal, "tty-pw1\n", 8), 8);
  // The program does not print this text, so the call reads on until the program ends and collects
  // everything shown after the answer, including an echo.
  const std::string after = ReadUntil(terminal, "never shown");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(after.find("tty-pw1"), std::string::npos) << "the terminal echoed the password: " << after;
  EXPECT_EQ(TicketPassword(), "tty-pw1");
}

}  // namespace
