// SPDX-License-Identifier: Apache-2.0
// The completions of tarken in bash, zsh and fish as a person uses them: each shell runs
// interactively in a terminal with the completion installed as its packages install it, a line
// is typed, Tab pressed, and the line as the shell's editor then holds it is read back (a key
// bound to print it). A choice after "=" completes the value, never a second "=".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using test_support::TerminalSession;

constexpr const char* kReady = "READY> ";
// Ctrl-T prints the line being edited as LINE[...]; Ctrl-U then clears it.
constexpr const char* kShowLine = "\x14";
constexpr const char* kClearLine = "\x15";

struct Shell {
  const char* name;
  std::string program;
  // The shell's start-up, given the folder for its files: the prompt, PATH with the build's tarken
  // first, the completion, and Ctrl-T bound to print the line.
  std::vector<std::string> (*arguments)(const std::string& folder);
};

// The shell's name, in the test's name and in its messages.
void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

std::string Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

std::vector<std::string> BashArguments(const std::string& folder) {
  const std::string rc =
      Write(folder + "/bashrc", std::string("PS1='") + kReady +
                                    "'\nPATH='" TARKEN_BINARY_DIR "':$PATH\nsource '" TARKEN_SOURCE_DIR
                                    "/completions/tarken'\n"
                                    "bind -x '\"\\C-t\": printf \"LINE[%s]\\n\" \"$READLINE_LINE\"'\n");
  return {"--noprofile", "--rcfile", rc, "-i"};
}

std::vector<std::string> ZshArguments(const std::string& folder) {
  Write(folder + "/.zshrc", std::string("PS1='") + kReady +
                                "'\npath=('" TARKEN_BINARY_DIR "' $path)\nfpath=('" TARKEN_SOURCE_DIR
                                "/completions' $fpath)\nautoload -Uz compinit && compinit -u -D\n"
                                "tarken-line() { print -r -- \"LINE[$BUFFER]\" }\nzle -N tarken-line\n"
                                "bindkey '^T' tarken-line\n");
  return {"-d", "-i"};
}

std::vector<std::string> FishArguments(const std::string&) {
  return {"--no-config", "-i", "-C",
          std::string("set -g PATH '" TARKEN_BINARY_DIR "' $PATH; source '" TARKEN_SOURCE_DIR
                      "/completions/tarken.fish'; function fish_prompt; echo -n '") +
              kReady + "'; end; bind \\ct 'echo; echo LINE[(commandline)]'"};
}

class ShellCompletionTest : public ::testing::TestWithParam<Shell> {};

TEST_P(ShellCompletionTest, TabCompletesNamesAndChoicesWithOneEqualsSign) {
  const Shell& shell = GetParam();
  if (!fs::exists(shell.program)) GTEST_SKIP() << shell.program << " is not installed";
  test_support::TemporaryFolder folder;
  const std::string store = folder.path() + "/settings.db";
  ASSERT_EQ(test_support::RunProgram(test_support::TarkenPath(), {"--store", store, "printers", "add", "Two words"})
                .exit_code,
            0);
  TerminalSession session(
      shell.program, shell.arguments(folder.path()),
      {{"TERM", "xterm"}, {"INPUTRC", "/dev/null"}, {"HISTFILE", "/dev/null"}, {"ZDOTDIR", folder.path()}});
  session.WaitFor(kReady);

  struct Case {
    std::string typed;
    std::string completed;
  };
  const std::string start = "tarken --store " + store + " ";
  const Case cases[] = {
      {"options set Gam", "options set Gamma="},
      {"options set ColorModel=", "options set ColorModel="},  // two choices: nothing more to add
      {"options set ColorModel=G", "options set ColorModel=Gray "},
      {"print -o ColorModel=", "print -o ColorModel="},
      {"print -o Duplex=DuplexNo", "print -o Duplex=DuplexNoTumble "},
      {"-d Tw", "-d Two\\ words "},  // a printer's name, quoted for the shell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(shell.name) + ": " + c.typed);
    session.Type(start + c.typed + "\t" + kShowLine);
    session.WaitFor("LINE[");
    std::string line = session.WaitFor("]");
    line.pop_back();
    EXPECT_EQ(line, start + c.completed);
    session.Type(kClearLine);
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellCompletionTest,
                         ::testing::Values(Shell{"bash", "/bin/bash", BashArguments},
                                           Shell{"zsh", "/usr/bin/zsh", ZshArguments},
                                           Shell{"fish", "/usr/bin/fish", FishArguments}),
                         [](const ::testing::TestParamInfo<Shell>& shell) { return std::string(shell.param.name); });

}  // namespace
