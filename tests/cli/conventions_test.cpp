// SPDX-License-Identifier: Apache-2.0
// The conventions every command shares: global options anywhere on the line, --version, output
// that cannot be written, and the log of the plug-in's messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::TarkenPath;

// Runs the tarken program and the shells' completion scripts as child processes and checks their
// exit status and what they write to standard output and standard error. State passes between runs
// through the store on disk: a test adds a printer or sets a value in one run and looks for its
// effect in the output of a later one. Where the place of --store is itself the subject, the test
// builds the whole command line and picks the store path. The completion helpers turn a typed line
// into a shell script that loads the completion, runs it for the last word and prints the
// candidates, which the tests compare as text.
class ConventionsTest : public test_support::TarkenStoreTest {
 protected:
  // The base class is constructed before this initializer runs, so root_ can be used here. The
  // tests below read this file, check its mode and put a directory in its place.
  fs::path log_ = root_ / "store" / "tarken.log";
  std::string letter_ = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
  // A chain program for print --chain that writes the job's title to standard error, which shows
  // what title the job was given.
  std::string counter_ = std::string(TARKEN_LIBRARY_DIR) + "/libtarken-chain-counter.so";
};

TEST_F(ConventionsTest, GlobalOptionsStandAnywhereAndDNamesThePrinter) {
  // S is a placeholder for the store path. The lines mix a value in the next word, one attached to
  // the short option (-dSecond) and one after "=", placed before, between and after the words of
  // the command.
  const std::vector<std::vector<std::string>> lines = {
      {"--store", "S", "--printer", "Second", "options", "set", "Gamma=0"},
      {"-d", "Second", "options", "--store", "S", "set", "Gamma=0"},
      {"options", "-dSecond", "set", "Gamma=0", "--store=S"},
      {"options", "set", "Gamma=0", "--printer=Second", "--store", "S"},
      {"-v", "options", "set", "-d", "Second", "Gamma=0", "--store", "S"},
  };
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    // A numbered folder for each line keeps the stores apart, so Gamma set by one spelling cannot
    // make the check of the next one pass.
    const std::string store = (root_ / std::to_string(i) / "settings.db").string();
    std::vector<std::string> line = lines[i];
    // The pattern must match the whole word, so "Second" and "set" stay as they are. $1 puts back
    // the prefix if there was one: "S" becomes the path and "--store=S" becomes "--store=" and the
    // path.
    for (std::string& word : line) word = std::regex_replace(word, std::regex("^(--store=)?S$"), "$1" + store);
    // The printer has to exist in this store before the line under test can name it.
    ASSERT_EQ(RunProgram(TarkenPath(), {"printers", "add", "Second", "--store", store}).exit_code, 0);
    const ProgramResult set = RunProgram(TarkenPath(), line);
    ASSERT_EQ(set.exit_code, 0) << i << ": " << set.err;
    const ProgramResult second = RunProgram(TarkenPath(), {"ticket", "-d", "Second", "--store", store});
    // The ticket counts Gamma's choices from 1 and options set counts them from 0, so the stored 0
    // is shown as "Gamma 1" and the default, choice 3, as "Gamma 4".
    EXPECT_NE(second.out.find("Gamma 1\r\n"), std::string::npos) << i << ": the named printer got the value";
    const ProgramResult first = RunProgram(TarkenPath(), {"ticket", "--store", store});
    EXPECT_NE(first.out.find("Gamma 4\r\n"), std::string::npos) << i << ": the default printer did not";
  }
}

TEST_F(ConventionsTest, ValuesOfCommandOptionsAndWordsAfterADoubleDashAreTheCommands) {
  // The -d after --title has to be taken as the title. Read as the global option it would swallow
  // --chain as a printer's name. The first "-" makes print read the document from standard input,
  // which is the second argument here.
  const ProgramResult printed =
      Tarken({"print", "-", "--output", "-", "--title", "-d", "--chain", counter_}, ReadFile(letter_));
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_NE(printed.err.find("tarken-chain-counter: -d: "), std::string::npos) << printed.err;

  // After "--" the -v is the text typed into control 1024 of the Info page, not the verbose
  // switch. The next run finds it as DocOwner, so the sheet's ok has stored it.
  const ProgramResult typed = Tarken({"sheet", "do", "--", "type", "Info", "1024", "-v", "ok"});
  ASSERT_EQ(typed.exit_code, 0) << typed.err;
  EXPECT_NE(Tarken({"options", "show"}).out.find("DocOwner=\"-v\"\n"), std::string::npos);
}

TEST_F(ConventionsTest, HelpNamesACommandsUsageAndAMistypedCommandGetsASuggestion) {
  for (const char* command : {"print", "options", "printers", "queue"}) {
    const ProgramResult help = RunProgram(TarkenPath(), {"help", command});
    EXPECT_EQ(help.exit_code, 0) << command;
    // Both ways of asking must give the same text, so neither can drift from the other.
    EXPECT_EQ(help.out, RunProgram(TarkenPath(), {command, "--help"}).out) << command;
    // The space after the name matters for "print": without it, "printers" in the text would
    // satisfy the check.
    EXPECT_NE(help.out.find(std::string(command) + " "), std::string::npos) << help.out;
  }
  // A line the program must refuse and the whole of its standard error. A near miss such as 'prnt'
  // gets a suggestion, while 'zzz' is close to nothing and is pointed to --help instead.
  const struct {
    std::vector<std::string> line;
    const char* error;
  } refused[] = {
      {{"prnt", "x.ps"}, "tarken: no command is named 'prnt'; did you mean 'print'?\n"},
      {{"optoins", "list"}, "tarken: no command is named 'optoins'; did you mean 'options'?\n"},
      {{"zzz"}, "tarken: no command is named 'zzz' (the commands: see tarken --help)\n"},
      {{"help", "nothing"}, "tarken: no command is named 'nothing' (the commands: see tarken --help)\n"},
      {{"help", "print", "options"}, "tarken: help takes one COMMAND\n"},
  };
  for (const auto& r : refused) {
    const ProgramResult result = RunProgram(TarkenPath(), r.line);
    // Status 2 stands for a command line that is wrong. Work that fails on a correct line, such as
    // output that cannot be written, ends with 1.
    EXPECT_EQ(result.exit_code, 2) << r.line[0];
    EXPECT_EQ(result.err, r.error);
  }
}

// The five commands with subcommands answer a missing or unknown subcommand with its message and
// the usage on standard error, exit 2, and help with the usage on standard output, exit 0.
TEST_F(ConventionsTest, EveryCommandWithSubcommandsAnswersThemOneWay) {
  // A subcommand mistyped by one letter and the one that the suggestion must name.
  const struct {
    const char* command;
    const char* near_miss;
    const char* meant;
  } commands[] = {{"options", "shw", "show"},
                  {"printers", "lis", "list"},
                  {"sheet", "doo", "do"},
                  {"queue", "ad", "add"},
                  {"store", "chek", "check"}};
  for (const auto& c : commands) {
    const std::string command = c.command;
    // The usage is taken from the program itself, so the cases below need no copy of it. The
    // assertion after it stops the test if this is not a usage text, since the comparisons would
    // then prove little.
    const std::string usage = Tarken({command, "--help"}).out;
    ASSERT_TRUE(usage.starts_with("usage: tarken ")) << command << ": " << usage;
    // The cases are built anew for each command because their words and messages hold its name.
    // Output and error are compared whole, so usage on the wrong stream fails, as does a message
    // with anything added.
    const struct {
      const char* what;
      std::vector<std::string> words;
      int status;
      std::string out;
      std::string err;
    } cases[] = {
        {"missing", {command}, 2, "", "tarken: " + command + " needs a COMMAND\n" + usage},
        {"near miss",
         {command, c.near_miss, "x"},
         2,
         "",
         "tarken: " + command + " has no command '" + c.near_miss + "'; did you mean '" + c.meant + "'?\n" + usage},
        {"unknown", {command, "zzzzzz"}, 2, "", "tarken: " + command + " has no command 'zzzzzz'\n" + usage},
        {"-h", {command, "-h"}, 0, usage, ""},
        {"help after the subcommand", {command, c.meant, "--help"}, 0, usage, ""},
        {"help COMMAND", {"help", command}, 0, usage, ""},
    };
    for (const auto& r : cases) {
      const ProgramResult result = Tarken(r.words);
      EXPECT_EQ(result.exit_code, r.status) << command << ": " << r.what;
      EXPECT_EQ(result.out, r.out) << command << ": " << r.what;
      EXPECT_EQ(result.err, r.err) << command << ": " << r.what;
    }
  }
  // Sheet steps carry any text: --help among them is typed, not asked for.
  const ProgramResult typed = Tarken({"sheet", "do", "type", "Info", "1024", "--help", "ok"});
  ASSERT_EQ(typed.exit_code, 0) << typed.err;
  // Help also ends with status 0, so the empty output is what shows that no usage was printed.
  EXPECT_EQ(typed.out, "");
  EXPECT_NE(Tarken({"options", "show"}).out.find("DocOwner=\"--help\"\n"), std::string::npos);
}

TEST_F(ConventionsTest, AGlobalOptionWithoutItsValueIsBadUsage) {
  // The option is the last word in its short and long form. In "--printer=" the value is there but
  // empty, which counts as missing too.
  for (const std::vector<std::string>& line :
       std::vector<std::vector<std::string>>{{"ticket", "-d"}, {"ticket", "--printer"}, {"ticket", "--printer="}}) {
    const ProgramResult result = RunProgram(TarkenPath(), line);
    EXPECT_EQ(result.exit_code, 2) << line.back();
    EXPECT_NE(result.err.find("needs a value: a printer's name (tarken printers list shows them)"), std::string::npos)
        << result.err;
  }
}

TEST_F(ConventionsTest, VersionIsTheProjectsVersion) {
  // With -v in front the output must stay the same: the verbose switch adds nothing to it.
  for (const std::vector<std::string>& line :
       std::vector<std::vector<std::string>>{{"--version"}, {"-v", "--version"}}) {
    const ProgramResult result = RunProgram(TarkenPath(), line);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, std::string("tarken ") + TARKEN_VERSION + "\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(ConventionsTest, OutputThatCannotBeWrittenFailsEveryCommand) {
  // The commands cover short and long output, plain text and JSON. Print is here twice because its
  // standard output differs: without --output it writes the path of the job, with "-" the job
  // itself.
  const std::vector<std::vector<std::string>> commands = {{"options", "show"},
                                                          {"options", "show", "--json"},
                                                          {"options", "export", "-"},
                                                          {"ticket"},
                                                          {"about"},
                                                          {"sheet", "show"},
                                                          {"print", letter_},
                                                          {"print", letter_, "--output", "-"},
                                                          {"--help"},
                                                          {"--version"},
                                                          {"ticket", "--help"},
                                                          {"options", "list"},
                                                          {"printers", "list", "--json"},
                                                          {"ppd"}};
  for (const std::vector<std::string>& command : commands) {
    // The last argument is where standard output goes. On Linux a write to /dev/full fails with
    // "No space left on device". Buffered output may meet that error as late as the final flush,
    // so a command that ignores the result of flushing would end with 0 here.
    const ProgramResult result = Tarken(command, {}, {}, "/dev/full");
    EXPECT_EQ(result.exit_code, 1) << command.front() << " " << command.back();
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    const std::string report = "tarken: cannot write";
    // The first and the last place of the report are the same when it appears once. Both are npos
    // when it does not appear at all, so this check limits the number of reports and the one above
    // makes sure that the failure is mentioned.
    EXPECT_EQ(result.err.find(report), result.err.rfind(report)) << "one report of the failure: " << result.err;
  }
}

TEST_F(ConventionsTest, ThePluginsMessagesGoToTheLogAndWithVerboseToStandardErrorToo) {
  // The job goes to a file and -v is not given, so nothing may reach standard error and the log is
  // the one place for the message.
  const ProgramResult quiet = Tarken({"print", letter_, "--output", (root_ / "job.ps").string()});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  const std::string logged = ReadFile(log_);
  // regex_match has to cover the whole file, so the log holds exactly this one line: the time in
  // UTC, the level, the process number, the command and the printer, then the message. No printer
  // was named, so the default one appears.
  EXPECT_TRUE(std::regex_match(
      logged, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ info tarken\[\d+\] print "Tarken Colour Copier 10": )"
                         R"(Init: OEM Open job\n)")))
      << logged;
  struct stat status {};
  ASSERT_EQ(stat(log_.c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions: reading and writing for the
  // owner, nothing for others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  ASSERT_EQ(Tarken({"printers", "add", "Second"}).exit_code, 0);
  // A second printer shows that the log line carries the name of the printer in use. Standard
  // error gets the bare message, without the time and the other fields of the log line.
  const ProgramResult verbose = Tarken({"-v", "-d", "Second", "print", letter_, "--output", "-"});
  ASSERT_EQ(verbose.exit_code, 0) << verbose.err;
  EXPECT_EQ(verbose.err, "Init: OEM Open job\n");
  EXPECT_NE(ReadFile(log_).find(logged), std::string::npos) << "appended";
  EXPECT_NE(ReadFile(log_).find("print \"Second\": Init: OEM Open job\n"), std::string::npos);

  // "Password=-" takes the password from standard input, here "secret". The print that follows
  // uses the record holding it, and the log must still not contain it.
  EXPECT_EQ(Tarken({"options", "set", "Password=-"}, "secret").exit_code, 0);
  EXPECT_EQ(Tarken({"print", letter_, "--output", "-"}).exit_code, 0);
  EXPECT_EQ(ReadFile(log_).find("secret"), std::string::npos);
}

TEST_F(ConventionsTest, ALogThatCannotBeWrittenLosesNoMessageAndFailsNothing) {
  ASSERT_EQ(Tarken({"ticket"}).exit_code, 0);
  // A directory in the place of the log makes opening it for writing fail, even for root, whom
  // file permissions would not stop.
  fs::create_directories(log_);
  const ProgramResult printed = Tarken({"print", letter_, "--output", "-"});
  EXPECT_EQ(printed.exit_code, 0);
  EXPECT_NE(printed.err.find("cannot write the log " + log_.string()), std::string::npos) << printed.err;
  // The message reaches standard error although -v was not given, because the log could not take
  // it.
  EXPECT_NE(printed.err.find("Init: OEM Open job\n"), std::string::npos) << printed.err;
}

// What the bash completion offers after the words of a line, one candidate a line.
// The replies of the bash completion for the line's last word. Bash hands the function the line
// split at the characters of COMP_WORDBREAKS, "=" among them ("Gamma=2" as "Gamma" "=" "2"), and
// each reply replaces the last of those pieces; `split_at_equals` splits so.
std::string Completions(const std::vector<std::string>& line, bool split_at_equals = false) {
  std::vector<std::string> pieces;
  for (const std::string& word : line) {
    // Unsplit, a word such as "ColorModel=C" stays one piece, and the reply must then repeat the
    // part up to the "=".
    if (!split_at_equals) {
      pieces.push_back(word);
      continue;
    }
    // "Gamma=2" becomes "Gamma", "=" and "2". The text before an "=" is added only if there is
    // some, so "=x" gives "=" and "x" without an empty piece in front.
    std::size_t start = 0;
    for (std::size_t equals = word.find('='); equals != std::string::npos; equals = word.find('=', start)) {
      if (equals > start) pieces.push_back(word.substr(start, equals - start));
      pieces.push_back("=");
      start = equals + 1;
    }
    // Adds what follows the last "=". An empty word stays as an empty piece so that it keeps its
    // place, and "colormodel=" gets an empty piece after its "=", which the step below removes
    // when it ends the line.
    if (start < word.size() || word.empty() || word.back() == '=') pieces.push_back(word.substr(start));
  }
  // A word that ends in "=" under the cursor is the "=" itself in bash.
  if (split_at_equals && pieces.size() > 1 && pieces.back().empty() && pieces[pieces.size() - 2] == "=") {
    pieces.pop_back();
  }
  std::string words = "tarken";
  // The pieces stand in single quotes in the script, so a word passed to this function must not
  // contain one.
  for (const std::string& piece : pieces) words += " '" + piece + "'";
  // The folder of the built program comes first in PATH, so a tarken that the completion starts by
  // name is the one under test. COMP_WORDS[0] is "tarken", which makes the number of pieces the
  // index of the last one: for three pieces COMP_CWORD is 3.
  const std::string script = "source '" TARKEN_SOURCE_DIR "/completions/tarken'; PATH='" TARKEN_BINARY_DIR
                             "':$PATH; COMP_WORDS=(" +
                             words + "); COMP_CWORD=" + std::to_string(pieces.size()) +
                             "; _tarken; for c in \"${COMPREPLY[@]}\"; do echo \"$c\"; done";
  return RunProgram("/bin/bash", {"-c", script}).out;
}

TEST_F(ConventionsTest, BashCompletionOffersCommandsOptionsAndFieldNames) {
  EXPECT_EQ(Completions({"-d", "P", "op"}), "options\n");
  EXPECT_EQ(Completions({"options", "ex"}), "export\n");
  EXPECT_EQ(Completions({"print", "--ti"}), "--title\n");
  // For set, a field name is offered with its "=", ready for the value. For reset, further down,
  // the bare name is offered.
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "Gam"}), "Gamma=\n");
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "Nothing"}), "");
  // The reply keeps the name as it was typed, in lower case here, because it replaces the whole
  // word.
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "colormodel="}), "colormodel=Gray\ncolormodel=CMYK\n");
  EXPECT_EQ(Completions({"--store", store_, "print", "-o", "ColorModel=C"}), "ColorModel=CMYK\n");
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "DocOwner="}), "") << "a text has no choices";
  EXPECT_EQ(Completions({"--store", store_, "options", "reset", "Doc"}), "DocumentMode\nDocOwner\nDocComment\n");
  // The name goes into the same store that the lines below pass with --store, which is where the
  // completion has to look for printers.
  ASSERT_EQ(Tarken({"printers", "add", "Two words"}).exit_code, 0);
  EXPECT_EQ(Completions({"--store", store_, "print", "-d", "Tw"}), "Two\\ words\n") << "quoted for the shell";
  EXPECT_EQ(Completions({"--store", store_, "printers", "default", "Two"}), "Two\\ words\n");
  EXPECT_EQ(Completions({"help", "pri"}), "print\nprinters\n");
}

// As bash splits the line: the reply replaces the piece after the last "=" (shell_completion_test.cpp
// has bash itself do it).
TEST_F(ConventionsTest, BashCompletionOfAssignmentsAsBashSplitsThem) {
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "ColorModel=G"}, true), "Gray\n");
  EXPECT_EQ(Completions({"--store", store_, "options", "set", "colormodel="}, true), "Gray\nCMYK\n")
      << "bash replaces what follows the =, not the =";
  // The typed part after "=" filters the choices: "Duplex" matches DuplexNoTumble and DuplexTumble
  // but not None.
  EXPECT_EQ(Completions({"--store", store_, "print", "-o", "Duplex=Duplex"}, true), "DuplexNoTumble\nDuplexTumble\n");
  EXPECT_EQ(Completions({"--store=" + store_, "options", "set", "Gam"}, true), "Gamma=\n")
      << "a global option's value after = is joined back too";
}

// The zsh completion's candidates for the line's last word, with compadd and compset stood in
// for by functions that print what the completion offers (zsh itself then keeps the ones that
// match the word).
std::string ZshCandidates(const std::vector<std::string>& line) {
  std::string words = "tarken";
  for (const std::string& word : line) words += " '" + word + "'";
  const std::string script =
      "compadd() { local -a out; while (($#)); do case $1 in -S) shift 2;; -a) out+=(${(P)2}); shift 2;; --) shift;;"
      " *) out+=($1); shift;; esac; done; print -l -- $out; }\n"
      "compset() { PREFIX=${PREFIX#*=}; }\n_files() { print FILES; }\n"
      "PATH='" TARKEN_BINARY_DIR "':$PATH; words=(" +
      words +
      "); CURRENT=${#words}; PREFIX=${words[CURRENT]}\n"
      "source '" TARKEN_SOURCE_DIR "/completions/_tarken'\n";
  // With -f zsh skips the user's startup files, which could otherwise change the result.
  return RunProgram("/usr/bin/zsh", {"-f", "-c", script}).out;
}

// What fish offers for the line, as `complete -C` asks it.
std::string FishCompletions(const std::string& line) {
  // Fish prints a candidate, a tab and its description, and the replace cuts from the tab on. The
  // line stands in single quotes, so it must not contain one.
  const std::string script = "set PATH '" TARKEN_BINARY_DIR "' $PATH; source '" TARKEN_SOURCE_DIR
                             "/completions/tarken.fish'; complete -C '" +
                             line + "' | string replace -r '\\t.*' ''";
  return RunProgram("/usr/bin/fish", {"--no-config", "-c", script}).out;
}

TEST_F(ConventionsTest, ZshAndFishCompleteCommandsAssignmentsAndPrinterNames) {
  if (!fs::exists("/usr/bin/zsh") || !fs::exists("/usr/bin/fish")) GTEST_SKIP() << "zsh or fish is not installed";
  ASSERT_EQ(Tarken({"printers", "add", "Two words"}).exit_code, 0);
  EXPECT_EQ(ZshCandidates({"--store", store_, "options", "set", "ColorModel="}), "Gray\nCMYK\n");
  EXPECT_EQ(ZshCandidates({"--store", store_, "-d", "Tw"}), "Tarken Colour Copier 10\nTwo words\n");
  EXPECT_EQ(ZshCandidates({"help", "pr"}), "ticket\noptions\nprint\nsheet\nabout\nprinters\nppd\nqueue\nstore\nhelp\n");
  // These come in alphabetical order from fish, whereas the zsh list above has them in the order
  // of the choices.
  EXPECT_EQ(FishCompletions("tarken --store " + store_ + " options set ColorModel="),
            "ColorModel=CMYK\nColorModel=Gray\n");
  EXPECT_EQ(FishCompletions("tarken --store " + store_ + " print -o Dup"), "Duplex=\nDuplexFlag=\n");
  EXPECT_EQ(FishCompletions("tarken --store " + store_ + " -d Tw"), "Two words\n");
  EXPECT_EQ(FishCompletions("tarken help pri"), "print\nprinters\n");
}

}  // namespace
