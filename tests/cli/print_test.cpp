// SPDX-License-Identifier: Apache-2.0
// `tarken print` as a user runs it: the examples printed to a file, to the spool directory and to
// standard output, through chained libraries, refused input and failures, and a killed print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/tarken_store_test.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

// The ticket goes in front of the first place this text occurs in a document.
constexpr const char* kEndComments = "%%EndComments";

// Reads in binary so that line endings compare byte for byte. A file that cannot be opened gives
// an empty string, which then shows up as a mismatch in the caller's comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The order is whatever the file system gives, so callers must not rely on it.
std::vector<fs::path> Examples() {
  std::vector<fs::path> examples;
  for (const auto& entry : fs::directory_iterator(fs::path(TARKEN_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() == ".ps") examples.push_back(entry.path());
  }
  return examples;
}

// A folder that was never made counts as empty, because directory_iterator would throw on it;
// tests can thus ask about a spool folder that no job has reached.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// The expected output is built from the program's own `tarken ticket`, so comparisons with Printed
// test where the ticket lands and that the rest of the document is unchanged, not what the ticket
// says.
class PrintCommandTest : public test_support::TarkenStoreTest {
 protected:
  // The document as it must come out: the ticket inserted before its "%%EndComments" line.
  std::string Printed(const std::string& document) {
    // The document must contain the marker. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    const std::size_t at = document.find(kEndComments);
    EXPECT_NE(at, std::string::npos);
    return document.substr(0, at) + ticket_ + document.substr(at);
  }

  // Runs before each test body with no options set, so ticket_ holds the default ticket. If the
  // command fails, the ASSERT keeps the body from running with an empty ticket.
  void SetUp() override {
    const ProgramResult ticket = Tarken({"ticket"});
    ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
    ticket_ = ticket.out;
  }

  // Jobs printed without --output are expected here, in a folder named after the printer that is
  // used when none is chosen.
  fs::path spool_ = root_ / "store" / "spool" / "Tarken Colour Copier 10";
  std::string ticket_;
  // A library for --chain that reports title, pages and bytes on standard error, which makes its
  // place in the chain visible.
  std::string counter_ = std::string(TARKEN_LIBRARY_DIR) + "/libtarken-chain-counter.so";
};

TEST_F(PrintCommandTest, EveryExampleComesOutWithTheTicketBeforeItsEndOfComments) {
  const std::vector<fs::path> examples = Examples();
  // Without this minimum, an empty examples folder would let the loop pass without checking
  // anything.
  ASSERT_GE(examples.size(), 3u);
  for (const fs::path& example : examples) {
    const std::string document = ReadFile(example);
    const fs::path output = root_ / example.filename();
    const ProgramResult printed = Tarken({"print", example.string(), "--output", output.string()});
    ASSERT_EQ(printed.exit_code, 0) << example << printed.err;
    EXPECT_EQ(printed.out, output.string() + "\n");
    EXPECT_EQ(printed.err, "") << "the open-job notice goes to the log";
    EXPECT_EQ(ReadFile(output), Printed(document)) << example;
  }
}

TEST_F(PrintCommandTest, WithoutAnOutputTheJobGoesToTheSpoolDirectory) {
  const fs::path letter = fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps";
  const ProgramResult printed = Tarken({"print", letter.string()});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  ASSERT_FALSE(printed.out.empty());
  // Drops the newline after the printed path. The ASSERT above matters here: on empty output,
  // size() - 1 would wrap around.
  const fs::path job = printed.out.substr(0, printed.out.size() - 1);
  EXPECT_EQ(job.parent_path(), spool_);
  EXPECT_NE(job.filename().string().find("letter.ps"), std::string::npos) << "titled after the file";
  EXPECT_EQ(ReadFile(job), Printed(ReadFile(letter)));
  // One entry means that the finished job is there and no partial file was left beside it.
  EXPECT_EQ(Entries(spool_).size(), 1u);
}

TEST_F(PrintCommandTest, StandardInputToStandardOutputThroughAChainOfTwo) {
  const std::string document = ReadFile(fs::path(TARKEN_SOURCE_DIR) / "examples" / "brochure.ps");
  // The same library is given twice, once in each spelling of the option, so both spellings are
  // tested and two identical reports are due. The title is passed because standard input has no
  // file name to take one from.
  const ProgramResult printed = Tarken(
      {"print", "-", "--output", "-", "--title", "Brochure", "--chain", counter_, "--chain=" + counter_}, document);
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_EQ(printed.out, Printed(document));
  // The byte count is that of the whole output, ticket included, so both libraries must see the
  // job as it finally comes out.
  const std::string counted =
      "tarken-chain-counter: Brochure: 4 pages, " + std::to_string(printed.out.size()) + " bytes\n";
  EXPECT_EQ(printed.err, counted + counted);
  EXPECT_FALSE(fs::exists(spool_));
}

// An output that is a link is followed: standard output behind a link (as /dev/stdout is one) gets
// the job, a file behind a link is replaced keeping its permissions, and the links stay links. A
// FIFO is written in place.
TEST_F(PrintCommandTest, OutputsBehindLinksAndFifosGetTheJobAndStayWhatTheyAre) {
  const std::string letter = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
  const std::string printed_letter = Printed(ReadFile(letter));
  // The link resolves inside the process that opens it, so it leads to the standard output of
  // `tarken`, which the test captures, and not to that of the test.
  fs::create_symlink("/proc/self/fd/1", root_ / "stdout");
  const ProgramResult to_stdout = Tarken({"print", letter, "--output", (root_ / "stdout").string()});
  ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, printed_letter);
  // A job written in place prints no path, which would end up after the job itself.
  const std::string fifo = (root_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader has to run first: opening a FIFO for writing blocks until someone opens it for
  // reading. It ends by itself once the print closes its end.
  test_support::BackgroundProgram reader("/bin/cat", {fifo});
  const ProgramResult to_fifo = Tarken({"print", letter, "--output", fifo});
  ASSERT_EQ(to_fifo.exit_code, 0) << to_fifo.err;
  EXPECT_EQ(to_fifo.out, "");
  EXPECT_EQ(reader.Wait().out, printed_letter);

  std::ofstream(root_ / "shared.ps") << "old";
  // Set explicitly because the umask decides the mode of a newly created file; a replacement that
  // did not copy the old mode could otherwise go unnoticed.
  fs::permissions(root_ / "shared.ps", fs::perms(0664));
  // The target is relative, so it must be resolved from the link's folder and not from the working
  // directory of the process.
  fs::create_symlink("shared.ps", root_ / "link.ps");
  const ProgramResult to_file = Tarken({"print", letter, "--output", (root_ / "link.ps").string()});
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(ReadFile(root_ / "shared.ps"), printed_letter);
  EXPECT_EQ(fs::status(root_ / "shared.ps").permissions(), fs::perms(0664));
  EXPECT_TRUE(fs::is_symlink(root_ / "stdout"));
  EXPECT_TRUE(fs::is_symlink(root_ / "link.ps"));
}

TEST_F(PrintCommandTest, RefusalsAndFailuresLeaveNoFinishedJob) {
  const std::string letter = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
  std::ofstream(root_ / "notes.txt") << "Just some notes\n";
  // In this table, exit code 2 stands for a refused document or command line and 1 for something
  // that could not be read, loaded, opened or written. The message needs to be only a part of
  // standard error.
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {{"print", (root_ / "notes.txt").string()}, "", 2, "notes.txt is not a PostScript document"},
      {{"print"}, "", 2, "standard input is not a PostScript document"},
      {{"print", "-"}, "PS-Adobe\n", 2, "standard input is not a PostScript document"},
      {{"print", (root_ / "missing.ps").string()},
       "",
       1,
       "cannot read " + (root_ / "missing.ps").string() + ": No such file or directory"},
      {{"print", root_.string()}, "", 1, "cannot read " + root_.string() + ": Is a directory"},
      {{"print", letter, "--chain", (root_ / "missing.so").string()},
       "",
       1,
       "cannot load the chained spool library " + (root_ / "missing.so").string() + ": no such file"},
      {{"print", letter, "--chain", letter}, "", 1, "letter.ps: not a loadable library"},
      {{"print", letter, "--output", "/dev/full"}, "", 1, "the print job failed: No space left on device: /dev/full"},
      {{"print", letter, "--output", (root_ / "no" / "such" / "folder.ps").string()},
       "",
       1,
       "cannot open the print job: No such file or directory"},
      {{"print", letter, letter, "--output", (root_ / "two.ps").string()},
       "",
       2,
       "--output PATH takes the job of one FILE"},
      {{"print", letter, (root_ / "missing.ps").string()}, "", 1, "missing.ps: No such file or directory"},
      {{"print", "-", "-"}, "", 2, "standard input can be printed once only"},
      {{"print", letter, "--copies", "2"}, "", 2, "print has no option '--copies'"},
      {{"print", letter, "--output"}, "", 2, "--output needs a value"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Tarken(c.arguments, c.input);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.message << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A finished job would print its path here. In the case of letter.ps followed by missing.ps
    // this shows that a missing second file keeps the first from being printed as well.
    EXPECT_EQ(result.out, "") << c.message;
  }
  EXPECT_TRUE(Entries(spool_).empty()) << "nothing that looks like a job";
  // A missing output folder is an error and is not created on the way.
  EXPECT_FALSE(fs::exists(root_ / "no"));
}

TEST_F(PrintCommandTest, HelpNamesEveryOption) {
  const ProgramResult help = Tarken({"print", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--output PATH", "--output -", "--title TEXT", "--chain LIBRARY"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(Tarken({"--help"}).out.find("print"), std::string::npos);
}

// Starts `tarken print` reading from a pipe, gives it the start of a long document and kills it
// while its job is being written, several times over in each kind of place; what is left must not
// look like a finished job, and the next print into each place removes what the killed ones left.
TEST_F(PrintCommandTest, KilledPrintsLeaveNoFinishedJobAndTheNextPrintRemovesTheirPartialFiles) {
  // Holds an earlier job under the output name, to show that a print killed halfway does not touch
  // the file it was going to replace.
  const fs::path named = root_ / "named.ps";
  std::ofstream(named) << "the previous job";
  // A child that dies early must fail the test, not end it.
  ::signal(SIGPIPE, SIG_IGN);
  // The header promises 1000 pages but only 200 follow, about 1.6 million bytes. That is far more
  // than a pipe holds by default, so the child must be reading, and it then waits for the rest and
  // cannot finish.
  std::string start = "%!PS-Adobe-3.0\n%%Pages: 1000\n%%EndComments\n";
  for (int page = 1; page <= 200; ++page) {
    start +=
        "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\n" + std::string(8000, 'x') + "\nshowpage\n";
  }
  // Returns a set so that the files of two rounds can be compared whatever order the folder lists
  // them in.
  const auto partial_files = [](const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : Entries(folder)) {
      if (name.ends_with(".partial")) names.insert(name);
    }
    return names;
  };
  constexpr int kKills = 4;
  for (const bool to_spool_directory : {true, false}) {
    const fs::path folder = to_spool_directory ? spool_ : root_;
    // Starts empty for each place, so the first round accepts any partial file and later rounds
    // demand a new one.
    std::set<std::string> left;  // the partial file of the last killed print
    for (int kill = 0; kill < kKills; ++kill) {
      int input[2];
      ASSERT_EQ(::pipe(input), 0);
      std::vector<std::string> arguments = {TarkenPath(), "--store", store_, "print", "-"};
      if (!to_spool_directory) arguments.insert(arguments.end(), {"--output", named.string()});
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child becomes the print through execv. Should that fail, _exit ends it at once, so
      // that it does not run on as a second copy of the tests.
      if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        // execv wants a null-terminated array of writable pointers. These point into the strings
        // of arguments, which must stay unchanged until the call.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      ::close(input[0]);
      // Returns the full size only after the child has taken most of the document. The parent has
      // closed its own read end, so a child that died gives a write error here instead of blocking
      // forever.
      ASSERT_EQ(::write(input[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));

      // The job's own partial file appears once the job is open, and the one that the print killed
      // before it left is gone by then.
      std::set<std::string> now;
      // The folder is read anew on each turn, for at most 1000 waits of 10 ms, or 10 seconds. With
      // {a} left from the last round, {a} and an empty set keep waiting, and {b} ends the loop.
      for (int waited = 0; waited < 1000 && ((now = partial_files(folder)) == left || now.empty()); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_EQ(now.size(), 1u) << "the job never started, or what a killed print left stayed";
      ASSERT_NE(now, left);
      left = now;
      // SIGKILL cannot be caught, so the print gets no chance to clean up. The pipe is still open,
      // as closing it first would end the document and might let the job finish.
      ASSERT_EQ(::kill(child, SIGKILL), 0);
      int status = 0;
      // Waiting makes sure the process is gone, and its file locks with it, before the next round
      // expects its partial file to be removed.
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ::close(input[1]);
      // Proves that the print was still running when killed and had not already ended by itself.
      EXPECT_TRUE(WIFSIGNALED(status));
    }
    for (const std::string& name : Entries(folder)) {
      // root_ also holds the store and the earlier job, which are not leftovers of a killed print.
      if (name == "store" || name == "named.ps") continue;
      EXPECT_TRUE(name.ends_with(".partial")) << folder / name << " looks like a finished job";
    }
  }
  EXPECT_EQ(ReadFile(named), "the previous job");

  // The next print into each place finds the abandoned partial files unlocked and removes them.
  const std::string letter = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
  for (const bool to_spool_directory : {true, false}) {
    std::vector<std::string> arguments = {"print", letter};
    if (!to_spool_directory) arguments.insert(arguments.end(), {"--output", named.string()});
    const ProgramResult printed = Tarken(arguments);
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    // Each print clears the folder it writes to, so both places need a print of their own.
    EXPECT_TRUE(partial_files(to_spool_directory ? spool_ : root_).empty());
  }
  EXPECT_EQ(ReadFile(named), Printed(ReadFile(letter)));
  // Only the letter is left: none of the four prints killed in this folder remains as a job or a
  // partial file.
  EXPECT_EQ(Entries(spool_).size(), 1u);
}

// lp's everyday options on a local print: what the ticket can say is set in it, the rest is
// refused with the reason, and nothing is printed.
TEST_F(PrintCommandTest, LpsOptionsSetTheTicketOrAreRefusedWithTheReason) {
  const std::string letter = (fs::path(TARKEN_SOURCE_DIR) / "examples" / "letter.ps").string();
  // Model 3 binds on the long edge only, so the same sides option can be tried on a printer that
  // takes it and on one that does not.
  ASSERT_EQ(Tarken({"printers", "add", "Three", "--model", "3"}).exit_code, 0);
  // The program's own option names and lp's lead to the same ticket lines. Where both are given,
  // the later one wins: sides=one-sided followed by Duplex=DuplexTumble ends as ShortEdgeBinding.
  const struct {
    std::vector<std::string> words;
    const char* line;
  } set[] = {
      {{"-o", "sides=two-sided-long-edge"}, "%%TARKEN: Duplex LongEdgeBinding\r\n"},
      {{"-o", "sides=two-sided-short-edge"}, "%%TARKEN: Duplex ShortEdgeBinding\r\n"},
      {{"-o", "sides=one-sided", "-o", "Duplex=DuplexTumble"}, "%%TARKEN: Duplex ShortEdgeBinding\r\n"},
      {{"-d", "Three", "-o", "sides=two-sided-long-edge"}, "%%TARKEN: Duplex LongEdgeBinding\r\n"},
      {{"-o", "collate=true"}, "%%TARKEN: Collate on\r\n"},
      {{"-o", "Collate=True"}, "%%TARKEN: Collate on\r\n"},
      {{"-o", "print-color-mode=monochrome"}, "%%TARKEN: ColorModel Gray\r\n"},
      {{"-t", "Title", "-o", "Duplex=DuplexNoTumble"}, "%%TARKEN: Duplex LongEdgeBinding\r\n"},
  };
  for (const auto& c : set) {
    // The job goes to standard output so that the ticket line can be looked up in it directly.
    std::vector<std::string> words = {"print", letter, "--output", "-"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const ProgramResult printed = Tarken(words);
    ASSERT_EQ(printed.exit_code, 0) << c.words.back() << ": " << printed.err;
    EXPECT_NE(printed.out.find(c.line), std::string::npos) << c.words.back();
  }
  // A valid request that belongs to the print service (-n 2) and an impossible one (-n 0) are both
  // refused, each with its own reason.
  const struct {
    std::vector<std::string> words;
    const char* error;
  } refused[] = {
      {{"-n", "2"}, "tarken: -n is carried out by the print service's chain"},
      {{"-n", "0"}, "tarken: -n takes a number of copies from 1 to 9999"},
      {{"-o", "media=A4"}, "tarken: -o media is carried out by the print service's chain"},
      {{"-o", "page-ranges=1-2"}, "tarken: -o page-ranges is carried out"},
      {{"-o", "number-up=2"}, "tarken: -o number-up is carried out"},
      {{"-o", "sides=sideways"}, "tarken: -o sides takes no value 'sideways'"},
      {{"-d", "Three", "-o", "sides=two-sided-short-edge"},
       "tarken: -o sides=two-sided-short-edge: copier model 3 binds two-sided jobs on the long edge only"},
  };
  for (const auto& r : refused) {
    std::vector<std::string> words = {"print", letter};
    words.insert(words.end(), r.words.begin(), r.words.end());
    const ProgramResult result = Tarken(words);
    EXPECT_EQ(result.exit_code, 2) << r.error;
    // rfind with position 0 matches only at the start, so the reason must be the first thing on
    // standard error.
    EXPECT_EQ(result.err.rfind(r.error, 0), 0u) << result.err;
    // No --output is given, so a printed job would have put its spool path here.
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
