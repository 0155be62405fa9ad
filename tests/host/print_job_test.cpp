// SPDX-License-Identifier: Apache-2.0
// The host's print pipeline with the real plug-in: what reaches the spool job, how it is cut into
// pages and writes, where the job goes, and what a failure leaves behind.
#include "host/print_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/printer.h"
#include "host/settings_store.h"
#include "host/spool_location.h"
#include "platform/global_memory.h"
#include "platform/spool_file.h"
#include "platform/spooler.h"
#include "tests/host/store_test_support.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/recording_spool_stage.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
namespace stage = recording_spool_stage;
using tarken::host::HostError;
using tarken::host::NotPostScriptError;
using tarken::host::PrintDocument;
using tarken::host::PrintedJob;
using tarken::host::PrintRequest;

// The header stops just short of %%EndComments, with which the body begins. The seam between the
// two strings is where the ticket belongs, so an expected job is simply kHeader + ticket_ + kBody.
const std::string kHeader = "%!PS-Adobe-3.0\r\n%%Title: Prices\r\n%%Pages: 3\r\n";
const std::string kBody =
    "%%EndComments\r\n%%BeginProlog\r\n/F { findfont exch scalefont setfont } def\r\n%%EndProlog\r\n"
    "%%Page: 1 1\r\n12 /Helvetica F 72 720 moveto (Page one) show showpage\r\n"
    "%%Page: 2 2\r\n72 720 moveto (Page two) show showpage\r\n"
    "%%Page: 3 3\r\n72 720 moveto (Page three) show showpage\r\n%%Trailer\r\n%%EOF\r\n";

// The file is read as bytes, so CR and LF are compared as they stand. A file that is missing or
// cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Gives plain names, without going into subfolders and in no set order. A folder that does not
// exist counts as empty.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// A file descriptor, closed when it goes.
class OpenFile {
 public:
  // A negative number means that nothing is held, so the default object closes nothing.
  explicit OpenFile(int fd = -1) : fd_(fd) {}
  ~OpenFile() { reset(-1); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Closes the descriptor held so far and takes ownership of the new one, which must not be the
  // one already held. A negative number just closes.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Where a test's document comes from: a file is mapped, a pipe is read.
enum class Source { kFile, kPipe };

// Every test gets its own folder, store and printer, and prints through the session of that
// printer. The message boxes are recorded for the whole test, so a test that prints several times
// sees the boxes of all its jobs.
class PrintJobTest : public ::testing::Test {
 protected:
  // The stage's record of calls is not part of the fixture and would otherwise still hold the
  // calls of an earlier test.
  void SetUp() override { stage::Reset(); }

  // Prints the document from a file (input_, kept open for the test to change) or through a pipe.
  PrintedJob Print(const std::string& document, PrintRequest request, Source source = Source::kFile) {
    // The request is taken by value, so the input and spool folder filled in here do not reach the
    // caller's copy, which can be used for the next print. The file is opened for writing too, so
    // that a page_started callback can shorten it through input_ during the job.
    if (source == Source::kPipe) return PrintThroughPipe(document, request);
    std::ofstream(input_path_, std::ios::binary | std::ios::trunc) << document;
    input_.reset(::open(input_path_.c_str(), O_RDWR));
    request.input = input_.get();
    request.input_name = input_path_.string();
    request.spool_directory = spool_;
    return PrintDocument(printer_.session(), request);
  }

  // A pipe holds a limited number of bytes, so a large document has to be written by a second
  // thread while PrintDocument reads. The thread uses `document` by reference and is joined on
  // both ways out; destroying a thread that is still joinable would end the program.
  PrintedJob PrintThroughPipe(const std::string& document, PrintRequest request) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const OpenFile reader(ends[0]);
    std::thread writer([&document, fd = ends[1]] {
      // A write to a pipe may take fewer bytes than offered, so the loop goes on from where the
      // last one stopped. The write end is closed after the loop, which is what lets the reader
      // see the end of the document.
      for (std::size_t done = 0; done < document.size();) {
        const ssize_t count = ::write(fd, document.data() + done, document.size() - done);
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
      }
      ::close(fd);
    });
    request.input = reader.get();
    request.spool_directory = spool_;
    try {
      PrintedJob printed = PrintDocument(printer_.session(), request);
      writer.join();
      return printed;
    } catch (...) {
      writer.join();
      throw;
    }
  }

  // The chunk size sets where the input is cut into reads. Tests vary it to show that the result
  // does not depend on those cuts.
  PrintRequest ToFile(std::size_t chunk_size = tarken::host::kPrintChunkSize) {
    PrintRequest request;
    request.output = output_.string();
    request.chunk_size = chunk_size;
    return request;
  }

  test_support::MessageBoxRecorder boxes_;
  test_support::TemporaryFolder folder_;
  // The order of these members matters, as each is built from ones above it: the root from the
  // folder, the store from the root, the printer from the store, and the ticket from the printer.
  fs::path root_ = folder_.path();
  std::unique_ptr<tarken::host::SettingsStore> store_ =
      tarken::host::SettingsStore::Open((root_ / "settings.db").string());
  tarken::host::Printer printer_{*store_, tarken::host::testing::AddPrinter(*store_, "Office")};
  // Taken once, when the fixture is built. Expected jobs are compared with this text, so a test
  // that changed the printer's options would have to fetch it again.
  std::string ticket_ = printer_.JobTicket();
  std::string spool_ = tarken::host::PrinterSpoolFolder(store_->path(), "Office");
  fs::path output_ = root_ / "out.ps";
  fs::path input_path_ = root_ / "input.ps";
  OpenFile input_;
};

TEST_F(PrintJobTest, TheTicketGoesBeforeTheEndOfCommentsAndEverythingElsePassesUnchanged) {
  ASSERT_FALSE(ticket_.empty());
  for (const Source source : {Source::kFile, Source::kPipe}) {
    // A chunk of 1 byte cuts through every line, line end and keyword; 7 and 50 put the cuts at
    // other places. The ticket's place must be found although %%EndComments arrives in pieces.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{50}, tarken::host::kPrintChunkSize}) {
      const PrintedJob printed = Print(kHeader + kBody, ToFile(chunk), source);
      EXPECT_EQ(ReadFile(output_), kHeader + ticket_ + kBody) << "chunks of " << chunk;
      EXPECT_EQ(printed.path, output_.string());
      EXPECT_EQ(printed.pages, 3u);
      EXPECT_EQ(printed.bytes, kHeader.size() + ticket_.size() + kBody.size());
      EXPECT_EQ(platform::LastSpooledJob().pages, 3u) << "one spool page per page";
    }
  }
  // Two sources times four chunk sizes make eight jobs, with one box for each.
  EXPECT_EQ(boxes_.shown.size(), 8u) << "the plug-in announces every open";
}

// The ticket with one line changed by `edit`.
std::string Edited(std::string ticket, const std::string& from, const std::string& to) {
  // Changes the first occurrence alone. When `from` is not there, the failure is recorded and the
  // ticket comes back as it was, so that replace is not called with a position past the end.
  const std::size_t at = ticket.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? ticket : ticket.replace(at, from.size(), to);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the text just put in, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, since an empty text is found at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The ticket lines that a document's header brings never stand beside the job's ticket: they are
// taken out where they stand, and the header ends with the ticket of the job's rule. The print
// service's filter keeps a whole ticket from a client, as it comes and as its own PostScript
// filter passes it on (LF line ends, no space left at a line's end where an empty value was);
// anything that only looks like one is no ticket, and says why.
TEST_F(PrintJobTest, TheHeadersTicketLinesGiveWayToTheOneTicketOfTheJobsRule) {
  using tarken::host::TicketRule;
  // The client's ticket has to differ from the job's own; with equal texts the test could not tell
  // a ticket that was kept from one that was replaced.
  const std::string client = Edited(ticket_, "DocOwner \r\n", "DocOwner Ann\r\n");
  const std::string lf_client = Replaced(client, "\r\n", "\n");
  const std::string trimmed = Replaced(lf_client, " \n", "\n");
  // DocOwner has just been given a value, so this makes sure that another line still ends in a
  // space and that the trimmed form really is a case of its own.
  ASSERT_NE(trimmed, lf_client) << "the client's ticket has an empty value";
  // The line is cut after its LF, so it keeps its line end and the pieces can be joined in any
  // order.
  const std::string first_line = ticket_.substr(0, ticket_.find('\n') + 1);
  const std::string rest = ticket_.substr(first_line.size());
  const std::string second_line = rest.substr(0, rest.find('\n') + 1);
  struct Case {
    const char* what;
    std::string lines;  // the document's ticket lines, just before its header ends
    std::string why;    // kKeepWhole: why they are no whole ticket; empty: they are one
  };
  const Case cases[] = {
      {"none", "", ""},
      {"a whole ticket", client, ""},
      {"a whole ticket with LF line ends", lf_client, ""},
      {"a whole ticket as the print service passes it on", trimmed, ""},
      {"one forged line", "%%TARKEN: DocOwner boss\r\n", "ends before its line 2 of the ticket"},
      {"no space after the colon", "%%TARKEN:Staple on\r\n", "line 1 of the ticket is not a ticket line"},
      {"a line missing", first_line + rest.substr(second_line.size()), "line 2 of the ticket is"},
      {"two lines swapped", second_line + first_line + rest.substr(second_line.size()),
       "line 1 of the ticket is Password, not DocOwner"},
      {"CR-only line ends", Replaced(ticket_, "\r\n", "\r"), "line 1 of the ticket has no line end"},
      {"a line more", ticket_ + "%%TARKEN: DocOwner boss\r\n", "more ticket lines than a ticket"},
      {"a 100 KB line", "%%TARKEN: DocOwner " + std::string(100 * 1024, 'x') + "\r\n",
       "line 1 of the ticket has no line end"},
  };
  // A ticket line in the body is the document's text under every rule.
  const std::string body = kBody + "%%TARKEN: DocOwner body\r\n";
  for (const Case& c : cases) {
    // Each case and chunk size prints the same document three times, once under each ticket rule,
    // with one request whose rule is changed in between.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{50}, tarken::host::kPrintChunkSize}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      PrintRequest request = ToFile(chunk);
      const std::string document = kHeader + c.lines + body;
      // The job's own ticket: tarken print and the printer application.
      EXPECT_EQ(Print(document, request).ticket_not_kept, "");
      // Whatever ticket lines the header had are gone and the job's ticket stands there once,
      // while the look-alike line at the end of the body stays.
      EXPECT_EQ(ReadFile(output_), kHeader + ticket_ + body);
      // The print service's filter.
      request.ticket_rule = TicketRule::kKeepWhole;
      const PrintedJob kept = Print(document, request);
      // A document without ticket lines has no reason either, but nothing to keep: it gets the
      // job's ticket, and ticket_not_kept stays empty.
      const bool whole = !c.lines.empty() && c.why.empty();
      EXPECT_EQ(ReadFile(output_), kHeader + (whole ? c.lines : ticket_) + body);
      EXPECT_NE(kept.ticket_not_kept.find(c.why), std::string::npos) << kept.ticket_not_kept;
      // An empty `why` is found in any text, so the line above proves nothing for those cases.
      // This one does: a reason is given exactly when one is expected.
      EXPECT_EQ(kept.ticket_not_kept.empty(), c.why.empty()) << kept.ticket_not_kept;
      EXPECT_EQ(kept.pages, 3u);
      // A later document of a job whose first one carries the ticket.
      request.ticket_rule = TicketRule::kNone;
      Print(document, request);
      EXPECT_EQ(ReadFile(output_), kHeader + body);
    }
  }
  // Lines that stand anywhere in the header are taken out where they stand.
  const std::string scattered = "%!PS-Adobe-3.0\n%%TARKEN: Staple on\n%%Title: x\r%%TARKEN: DocOwner boss\r\n";
  // The title line ends in a lone CR and its neighbours in LF or CRLF, so all three line ends must
  // be recognised. The two ticket lines vanish, and the ticket comes after the title, before the
  // %%EndComments that opens the body.
  Print(scattered + body, ToFile(1));
  EXPECT_EQ(ReadFile(output_), "%!PS-Adobe-3.0\n%%Title: x\r" + ticket_ + body);
}

// The flag is set from the callback for the first page. With chunks of 16 bytes most of the
// document is still unread then, so there is a next read at which the job can stop.
TEST_F(PrintJobTest, ACancelledJobStopsAtTheNextReadAndLeavesNothing) {
  volatile std::sig_atomic_t cancelled = 0;
  PrintRequest request = ToFile(16);
  request.cancelled = &cancelled;
  request.page_started = [&cancelled](unsigned) { cancelled = 1; };
  try {
    Print(kHeader + kBody, request);
    ADD_FAILURE() << "printed a cancelled job";
  } catch (const HostError& error) {
    EXPECT_STREQ(error.what(), "the print job was cancelled");
  }
  EXPECT_FALSE(fs::exists(output_));
  // Neither the finished file nor one with ".partial" in its name may be left beside it.
  for (const std::string& name : Entries(root_)) EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
}

TEST_F(PrintJobTest, AFileCutShortWhileItPrintsFailsTheJob) {
  const std::string document =
      "%!PS\n%%EndComments\n%%Page: 1 1\nshowpage\n%%Page: 2 2\n" + std::string(40000, 'x') + "\n%%Page: 3 3\n";
  // In one window the lost pages are touched in memory; in small ones the file's size tells.
  for (const std::size_t chunk : {tarken::host::kPrintChunkSize, std::size_t{4096}}) {
    PrintRequest request = ToFile(chunk);
    // The file shrinks to 100 bytes when page 2 starts, while more than 40000 bytes of the
    // document are still expected. The job must fail with the name given in the request, and not
    // end as if the document were complete.
    request.page_started = [this](unsigned page) {
      if (page == 2) {
        ASSERT_EQ(::ftruncate(input_.get(), 100), 0);
      }
    };
    try {
      Print(document, request);
      ADD_FAILURE() << "a document cut short was printed, chunks of " << chunk;
    } catch (const HostError& error) {
      EXPECT_EQ(error.what(), input_path_.string() + " became shorter while it was printed");
    }
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(PrintJobTest, AFileIsPrintedFromWhereItIsReadToItsEndAsItGrows) {
  const std::string prefix = "skipped\n";
  // The file is written here and not by Print, which would open it anew and start at offset 0.
  std::ofstream(input_path_, std::ios::binary) << prefix + kHeader + kBody;
  input_.reset(::open(input_path_.c_str(), O_RDWR));
  // The job has to start at the descriptor's offset, so "skipped" must not show up in the output.
  ASSERT_EQ(::lseek(input_.get(), static_cast<off_t>(prefix.size()), SEEK_SET), static_cast<off_t>(prefix.size()));
  const std::string appended = "%%Page: 4 4\nshowpage\n";
  PrintRequest request = ToFile();
  request.input = input_.get();
  request.page_started = [&](unsigned page) {
    if (page == 3) {
      const auto end = static_cast<off_t>(fs::file_size(input_path_));
      // pwrite writes at the given position and leaves the descriptor's offset alone, so adding a
      // page does not disturb where the job reads from.
      ASSERT_EQ(::pwrite(input_.get(), appended.data(), appended.size(), end), static_cast<ssize_t>(appended.size()));
    }
  };
  const PrintedJob printed = PrintDocument(printer_.session(), request);
  EXPECT_EQ(ReadFile(output_), kHeader + ticket_ + kBody + appended);
  EXPECT_EQ(printed.pages, 4u);
  EXPECT_EQ(::lseek(input_.get(), 0, SEEK_CUR), static_cast<off_t>(fs::file_size(input_path_)))
      << "the file's offset is left after the document, as reading it leaves it";
}

TEST_F(PrintJobTest, PagesAndWritesAsTheChainedStageSeesThem) {
  // A document of three pages whose second one is larger than two writes.
  const std::string big(70000, 'x');
  const std::string page1 = "%%Page: 1 1\nshowpage\n";
  const std::string page2 = "%%Page: 2 2\n" + big + "\n";
  const std::string page3 = "%%Page: 3 3\nshowpage\n";
  const std::string head = "%!PS\n%%EndComments\n";
  // Page 2 has 12 + 70000 + 1 = 70013 bytes. Two writes of at most 32767 bytes carry 65534, so it
  // takes at least three.
  PrintRequest request = ToFile();
  request.title = "Big";
  request.chain = {stage::LibraryPath()};
  const PrintedJob printed = Print(head + page1 + page2 + page3, request);
  EXPECT_EQ(printed.pages, 3u);

  std::vector<std::string> shape;  // calls, with the bytes each page's writes carried
  uint64_t written = 0;
  // Bytes of successive writes are added up, and the sum goes into the list when another call
  // follows. The expected list therefore holds whatever the number of writes a page was cut into.
  for (const stage::Call& call : stage::Calls()) {
    if (call.name == "OEMOpenJob") {
      EXPECT_EQ(call.arguments[3], 1) << "one stage after the chained library: the spooler";
    } else if (call.name == "OEMWriteSpool") {
      // A write carries at most 32767 bytes, the largest signed 16-bit number. Its first argument
      // must be the value that the stage's open returned.
      EXPECT_LE(call.arguments[2], 32767);
      EXPECT_EQ(call.arguments[0], stage::kDefaultOpenResult);
      written += static_cast<uint64_t>(call.arguments[2]);
      continue;
    }
    if (written > 0) shape.push_back(std::to_string(written));
    written = 0;
    shape.push_back(call.name);
  }
  // The header and the ticket travel with page 1, since the first spool page starts before them:
  // 19 bytes of header, the ticket, and 21 bytes of page. No empty page is opened for them.
  const std::vector<std::string> expected = {
      "OEMOpenJob",      "OEMStartSpoolPage", std::to_string(head.size() + ticket_.size() + page1.size()),
      "OEMEndSpoolPage", "OEMStartSpoolPage", std::to_string(page2.size()),
      "OEMEndSpoolPage", "OEMStartSpoolPage", std::to_string(page3.size()),
      "OEMEndSpoolPage", "OEMCloseJob"};
  EXPECT_EQ(shape, expected);
}

// Without an output the title becomes part of the file name, its space turned into an underscore.
TEST_F(PrintJobTest, AJobWithoutOutputGoesToThePrintersSpoolFolder) {
  PrintRequest request;
  request.title = "Price list";
  const PrintedJob printed = Print(kHeader + kBody, request);
  EXPECT_EQ(fs::path(printed.path).parent_path(), fs::path(spool_));
  EXPECT_NE(printed.path.find("Price_list"), std::string::npos) << printed.path;
  EXPECT_EQ(ReadFile(printed.path), kHeader + ticket_ + kBody);
  struct stat status {};
  ASSERT_EQ(::stat(spool_.c_str(), &status), 0);
  // The mask leaves the permission bits and drops the file type. The folder and the job in it must
  // be open to their owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "jobs carry the password";
  ASSERT_EQ(::stat(printed.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(PrintJobTest, InputThatIsNotPostScriptOpensNoJob) {
  // The document must begin with "%!" at its very first byte. The cases are an empty input, one
  // that ends after "%", one without the "!", plain text, and a leading space.
  for (const std::string document : {"", "%", "%PS-Adobe-3.0\n", "hello\n", " %!PS\n"}) {
    EXPECT_THROW(Print(document, ToFile()), NotPostScriptError) << document;
  }
  // Opening a job shows a message box, so an empty record proves that the input was turned down
  // before any open.
  EXPECT_TRUE(boxes_.shown.empty()) << "no job was opened";
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(PrintJobTest, AFailedSpoolLeavesNoFinishedJob) {
  // The disk fills up while the job is written: the job is deleted and the cause is named.
  platform::testing::FailNextSpoolWrite(ENOSPC);
  // The 3 MiB of text come after the header's end.
  const std::string large = kHeader + "%%EndComments\n" + std::string(3 << 20, 'x') + "\n";
  try {
    Print(large, ToFile());
    ADD_FAILURE() << "a failed job was reported as printed";
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(fs::exists(output_));
  for (const std::string& name : Entries(root_)) EXPECT_FALSE(name.ends_with(".partial")) << name;

  // The last bytes fail only when the job is finished.
  platform::testing::FailNextSpoolSync(EIO);
  // All writes succeed here and the failure comes with the final sync, so a job may not be taken
  // as finished before that has succeeded.
  EXPECT_THROW(Print(kHeader + kBody, ToFile()), HostError);
  EXPECT_FALSE(fs::exists(output_));

  // The plug-in has no memory for its job block.
  platform::testing::FailNextGlobalAllocs(1);
  try {
    Print(kHeader + kBody, ToFile());
    ADD_FAILURE() << "a job without a job block was reported as printed";
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find("no memory for its job block"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(fs::exists(output_));

  // The job cannot be opened at all.
  PrintRequest into_folder = ToFile();
  // The output names an existing folder, so it is the open that fails and not a later write.
  into_folder.output = root_.string();
  try {
    Print(kHeader + kBody, into_folder);
    ADD_FAILURE() << "a job into a folder was reported as printed";
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot open the print job: Is a directory"), std::string::npos)
        << error.what();
  }
}

TEST_F(PrintJobTest, ChainedLibrariesThatCannotServeAreNamed) {
  // A file that exists but is no library must be told apart from one that is missing, hence the
  // two different messages below.
  std::ofstream(root_ / "text.so") << "not a library\n";
  struct Case {
    std::string library;
    std::string message;
  };
  const Case cases[] = {
      {(root_ / "missing.so").string(),
       "cannot load the chained spool library " + (root_ / "missing.so").string() + ": no such file"},
      {(root_ / "text.so").string(), "text.so: not a loadable library"},
      {stage::LibraryPathWithout("OEMWriteSpool"), "does not export OEMWriteSpool"},
  };
  for (const Case& c : cases) {
    PrintRequest request = ToFile();
    // The working stage stands first and the unusable one second. That the first has recorded no
    // call at the end shows that the whole chain is checked before the job is opened.
    request.chain = {stage::LibraryPath(), c.library};
    try {
      Print(kHeader + kBody, request);
      ADD_FAILURE() << c.library;
    } catch (const HostError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_TRUE(stage::Calls().empty());
  EXPECT_FALSE(fs::exists(output_));
}

TEST_F(PrintJobTest, TheCounterStageCountsEveryStageOfAChain) {
  const std::string counter = std::string(TARKEN_LIBRARY_DIR) + "/libtarken-chain-counter.so";
  const fs::path log = root_ / "counter.log";
  ::setenv("TARKEN_CHAIN_COUNTER_LOG", log.c_str(), 1);
  PrintRequest request = ToFile();
  request.title = "Prices";
  // The same library stands twice in the chain and must serve as two separate stages, each with
  // its own count.
  request.chain = {counter, counter};
  const PrintedJob printed = Print(kHeader + kBody, request);
  ::unsetenv("TARKEN_CHAIN_COUNTER_LOG");
  EXPECT_EQ(ReadFile(output_), kHeader + ticket_ + kBody);
  const std::string line = "tarken-chain-counter: Prices: 3 pages, " + std::to_string(printed.bytes) + " bytes\n";
  // Both stages add a line to one log. The lines are equal because the first passes on every page
  // and byte that it gets.
  EXPECT_EQ(ReadFile(log), line + line);
}

TEST_F(PrintJobTest, ALargeDocumentPassesWholeThroughAChainInEveryChunking) {
  // Pages of text and of binary image data whose bytes hold structure-like lines and every byte
  // value, larger than several chunks.
  std::string body;
  unsigned pages = 0;
  // `page` numbers the pages from 1 and `pages` counts those finished, so after the loop `pages`
  // is the number of real pages.
  for (unsigned page = 1; body.size() < (5u << 20); ++page, ++pages) {
    body += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\n";
    if (page % 3 == 0) {
      // These look like a page and an embedded document but lie inside the binary data. Taking
      // them as structure would make the page count too high.
      std::string data = "\n%%Page: 0 0\n%%BeginDocument: x\n";
      // 131 is odd, so any 256 successive values of i give every byte value once. On page 3 the
      // bytes begin 3, 134, 9, the last being 265 & 0xFF.
      for (unsigned i = 0; data.size() < 70000; ++i) data += static_cast<char>((i * 131 + page) & 0xFF);
      // The announced length is that of `data` alone, exactly 70000 bytes; the line end before
      // %%EndBinary is not counted in it.
      body += "%%BeginBinary: " + std::to_string(data.size()) + "\n" + data + "\n%%EndBinary\n";
    } else {
      for (int line = 0; line < 900; ++line) body += "72 " + std::to_string(line) + " moveto (text % here) show\n";
    }
    body += "showpage\n";
  }
  const std::string counter = std::string(TARKEN_LIBRARY_DIR) + "/libtarken-chain-counter.so";
  const fs::path log = root_ / "counter.log";
  ::setenv("TARKEN_CHAIN_COUNTER_LOG", log.c_str(), 1);
  for (const Source source : {Source::kFile, Source::kPipe}) {
    // 4099 is no power of two, so its cuts drift through the pages. At 4099 and at 65536 a binary
    // block of 70000 bytes is larger than a chunk, so its end has to be found across reads.
    for (const std::size_t chunk : {std::size_t{4099}, std::size_t{65536}, tarken::host::kPrintChunkSize}) {
      // The counter adds to its log, so the old one is removed to leave exactly one line for each
      // job.
      fs::remove(log);
      PrintRequest request = ToFile(chunk);
      request.title = "Large";
      request.chain = {counter};
      const PrintedJob printed = Print(kHeader + "%%EndComments\n" + body, request, source);
      EXPECT_EQ(ReadFile(output_), kHeader + ticket_ + "%%EndComments\n" + body) << "chunks of " << chunk;
      EXPECT_EQ(printed.pages, pages) << "chunks of " << chunk;
      EXPECT_EQ(ReadFile(log), "tarken-chain-counter: Large: " + std::to_string(pages) + " pages, " +
                                   std::to_string(printed.bytes) + " bytes\n");
    }
  }
  ::unsetenv("TARKEN_CHAIN_COUNTER_LOG");
}

TEST(PrinterSpoolFolder, IsOnePlainFolderPerPrinterBesideTheStore) {
  using tarken::host::PrinterSpoolFolder;
  // The folder is built from the store's own folder, "spool" and the printer's name, in which a
  // space may stay.
  EXPECT_EQ(PrinterSpoolFolder("/home/u/.local/share/tarken/settings.db", "Office 2"),
            "/home/u/.local/share/tarken/spool/Office 2");
  // A store path without a folder counts from ".". The slashes in the name become %2F, so the name
  // stays one path component and cannot lead out of the spool folder.
  EXPECT_EQ(PrinterSpoolFolder("settings.db", "a/../b"), "./spool/a%2F..%2Fb");
  // The name ".." would mean the parent folder; encoding its first dot is enough to make it an
  // ordinary name.
  EXPECT_EQ(PrinterSpoolFolder("s.db", ".."), "./spool/%2E.");
  // The percent sign is encoded as well, so a name that already contains something like "%2F"
  // cannot meet the encoded form of another name.
  EXPECT_EQ(PrinterSpoolFolder("s.db", "50%\n"), "./spool/50%25%0A");
  // If a slash were turned into an underscore, these two printers would share one folder.
  EXPECT_NE(PrinterSpoolFolder("s.db", "a_b"), PrinterSpoolFolder("s.db", "a/b"));
}

}  // namespace
