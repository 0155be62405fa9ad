// SPDX-License-Identifier: Apache-2.0
#include "tests/printer_app/printer_app_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/loopback.h"

namespace printer_app_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kStartLimit = std::chrono::seconds(20);

}  // namespace

std::string TestFile(const std::string& name) { return std::string(TARKEN_SOURCE_DIR) + "/tests/printer_app/" + name; }

namespace {

// In a sanitizer build, PAPPL's own leaks are not the application's.
std::string LeakSuppressions() { return "suppressions=" + TestFile("lsan.supp"); }

}  // namespace

// Port 0 lets the kernel pick a free port, so the number the sink reports is read back with
// getsockname rather than taken from the argument. The address is loopback only.
JobSink::JobSink(Mode mode, int port) : mode_(mode) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  // The checks run left to right and stop at the first failure, so errno still belongs to the call
  // that failed when the message is built.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, mode == Mode::kOneAtATime ? 1 : 128) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error(std::string("cannot open a job sink: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Accept reads mode_ and listener_ from its own thread as soon as it runs.
  acceptor_ = std::thread([this] { Accept(); });
}

// The order matters. stopping_ is set before the shutdown, so that the acceptor finds it set when
// its blocked accept4 returns. The lock is released before the joins, since the acceptor and the
// readers need it to finish.
JobSink::~JobSink() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  // Only the acceptor adds to readers_ and held_, so after its join both can be walked without the
  // lock. A reader ends when its peer closes the connection, so this waits for senders that are
  // still connected.
  for (std::thread& reader : readers_) reader.join();
  for (const int connection : held_) ::close(connection);
  ::close(listener_);
}

std::string JobSink::ReadAll(int connection) {
  std::string document;
  char buffer[65536];
  // A count of 0 is the peer's orderly close and ends the document. An interrupted read is tried
  // again; another error also ends it, and the bytes read so far are returned.
  for (ssize_t count; (count = ::read(connection, buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    document.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(connection);
  return document;
}

void JobSink::Accept() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Taken only after accept4 returns, so that a wait for the next connection does not block
    // Count or the destructor. A connection that arrives while the sink is stopping is closed
    // here, unread.
    std::unique_lock lock(mutex_);
    if (stopping_) {
      if (connection >= 0) ::close(connection);
      return;
    }
    if (connection < 0) continue;
    // The connection stays open but unread: a sender can connect and write until the socket
    // buffers are full, then it blocks.
    if (mode_ == Mode::kNeverReads) {
      held_.push_back(connection);
    } else if (mode_ == Mode::kOneAtATime) {
      // Reading on this thread is what makes the next connection wait. The lock is dropped
      // meanwhile so that Count and Received can still look at the documents.
      lock.unlock();
      std::string document = ReadAll(connection);
      lock.lock();
      if (!document.empty()) documents_.push_back(std::move(document));
    } else {
      // The connection is captured by value because the loop moves on to the next one. `this`
      // stays valid because the destructor joins every reader.
      readers_.emplace_back([this, connection] {
        std::string document = ReadAll(connection);
        const std::lock_guard done(mutex_);
        if (!document.empty()) documents_.push_back(std::move(document));
      });
    }
  }
}

std::size_t JobSink::Count() {
  const std::lock_guard lock(mutex_);
  return documents_.size();
}

// `count` is the total since the sink was opened, not the number of new documents: after two jobs,
// a caller waiting for the next one asks for 3 and takes the last. The result is a copy and can
// hold more than `count`, as documents may arrive between the last check and the copy.
std::vector<std::string> JobSink::Received(std::size_t count, std::chrono::seconds limit) {
  const auto give_up = Clock::now() + limit;
  while (Count() < count) {
    if (Clock::now() > give_up) {
      throw std::runtime_error(std::to_string(Count()) + " of " + std::to_string(count) + " documents arrived in time");
    }
    std::this_thread::sleep_for(kPoll);
  }
  const std::lock_guard lock(mutex_);
  return documents_;
}

std::string PrinterAppPath() { return std::string(TARKEN_BINARY_DIR) + "/tarken-printer-app"; }

PrinterAppService::PrinterAppService(const std::vector<std::string>& options) : port_(cups_test::FreePort()) {
  fs::create_directories(folder() + "/home");
  fs::create_directories(folder() + "/pam");
  // The test's PAM stack: every login passes, so what is left to check is who administers.
  std::ofstream(PamService()) << "auth required pam_permit.so\naccount required pam_permit.so\n";
  // Kept as a member so that a later Start runs the same command line, with the same port and
  // folder.
  words_ = {PrinterAppPath(),
            "server",
            "-o",
            "server-port=" + std::to_string(port_),
            "-o",
            "listen-address=localhost",
            "-o",
            "state-directory=" + folder() + "/state",
            "-o",
            "log-file=" + folder() + "/log",
            "-o",
            "log-level=info",
            "-o",
            "auth-service=" + PamService()};
  for (const std::string& option : options) {
    words_.push_back("-o");
    words_.push_back(option);
  }
  Start();
}

void PrinterAppService::Start() {
  std::vector<char*> argv;
  // The pointers borrow the strings in words_, which must stay unchanged until execv has run in
  // the child. The closing null pointer is how execv finds the end.
  for (const std::string& word : words_) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Read before the fork, for the child to compare. The death signal covers only a parent that
  // dies after prctl; if it died earlier, getppid already names another process and the child
  // leaves by itself. Linux ties this signal to the thread that forked, so Start belongs on a
  // thread that outlives the server.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("cannot start the printer application: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) _exit(126);
    // Appending keeps the output of earlier runs when the server is started again in the same
    // folder.
    const int out = ::open((folder() + "/output").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("HOME", (folder() + "/home").c_str(), 1);
    ::setenv("TMPDIR", folder().c_str(), 1);
    ::unsetenv("STATE_DIRECTORY");
    ::setenv("RUNTIME_DIRECTORY", (folder() + "/run").c_str(), 1);
    ::setenv("LSAN_OPTIONS", LeakSuppressions().c_str(), 1);
    ::execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process; the parent sees the child end and throws.
    _exit(127);
  }
  const auto limit = Clock::now() + kStartLimit;
  while (!test_support::LoopbackPortAccepts(port_)) {
    int status = 0;
    // Checked on each round, so a server that dies at once is reported right away instead of after
    // the 20 seconds. waitpid has reaped it, so pid_ is cleared before the throw.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error(
          "the printer application ended at its start: " + test_support::ReadFile(folder() + "/output") + Log());
    }
    if (Clock::now() > limit) throw std::runtime_error("the printer application did not get ready: " + Log());
    std::this_thread::sleep_for(kPoll);
  }
}

// The server stops before the sinks go: its end closes its connections to them, which lets their
// readers finish and be joined.
PrinterAppService::~PrinterAppService() {
  Stop();
  sinks_.clear();
}

void PrinterAppService::Kill() {
  // The guard is essential: kill with -1 would signal every process this user may signal, and with
  // 0 the test's own process group.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

int PrinterAppService::Stop(std::chrono::seconds limit) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  const auto give_up = Clock::now() + limit;
  int status = 0;
  // With WNOHANG, 0 means that the child still runs. Past the limit it is killed and reaped, so no
  // zombie is left.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > give_up) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  pid_ = -1;
  // -1 also stands for a server that a signal ended, and the guard above returns it when none was
  // running.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PrinterAppService::WebUrl(const std::string& path, const std::string& login) const {
  return "http://" + (login.empty() ? "" : login + "@") + "localhost:" + std::to_string(port_) + path;
}

std::string PrinterAppService::PrinterUri(const std::string& printer, const std::string& login) const {
  return "ipp://" + (login.empty() ? "" : login + "@") + "localhost:" + std::to_string(port_) + "/ipp/print/" + printer;
}

std::string PrinterAppService::PamService() const { return folder() + "/pam/tarken-test"; }

// These values must match those that Start sets in the child: through the same RUNTIME_DIRECTORY a
// sub-command finds this server's control socket.
std::map<std::string, std::string> PrinterAppService::ClientEnvironment() const {
  return {{"HOME", folder() + "/home"},
          {"TMPDIR", folder()},
          {"RUNTIME_DIRECTORY", folder() + "/run"},
          {"LSAN_OPTIONS", LeakSuppressions()}};
}

std::string PrinterAppService::Log() const { return test_support::ReadFile(folder() + "/log"); }

void PrinterAppService::AddPrinter(const std::string& printer, int model, JobSink::Mode mode) {
  // Opened before the printer is added, because the device URI needs its port. It is stored only
  // after success; on a throw it is closed again.
  auto sink = std::make_unique<JobSink>(mode);
  const test_support::ProgramResult added =
      TryAddPrinter(printer, model, "socket://127.0.0.1:" + std::to_string(sink->port()));
  if (added.exit_code != 0) throw std::runtime_error("cannot add the printer: " + added.out + added.err + Log());
  sinks_[printer] = std::move(sink);
}

test_support::ProgramResult PrinterAppService::TryAddPrinter(const std::string& printer, int model,
                                                             const std::string& device_uri) {
  return test_support::RunProgram(
      PrinterAppPath(), {"add", "-d", printer, "-m", "tarken-copier-" + std::to_string(model), "-v", device_uri}, {},
      ClientEnvironment());
}

test_support::ProgramResult PrinterAppService::Ipptool(const std::string& printer,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& login) const {
  std::vector<std::string> words = {"-t"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The URI goes just before the last argument, which must therefore be the test file: {"-f",
  // "a.ps", "x.test"} becomes -t -f a.ps URI x.test.
  words.insert(words.end() - 1, PrinterUri(printer, login));
  return test_support::RunProgram(cups_test::SystemProgram("ipptool"), words, {}, {{"HOME", folder() + "/home"}});
}

std::string UserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

// The server's own user, logged in through the test's PAM stack.
std::string Administrator() { return UserName() + ":any-password"; }

std::string Example(const std::string& name) { return std::string(TARKEN_SOURCE_DIR) + "/examples/" + name; }

// An ipptool test that prints `file` as `format` with the job attribute lines, waits until the job
// ends and shows how it ended.
std::string EndedJobTest(const std::string& job_name, const std::string& format, const std::string& attributes) {
  // The job group is written only when there are attributes; further lines in them need their own
  // tab. In the second test, job states above 6 are the final ones: canceled 7, aborted 8,
  // completed 9. It asks at once, then every 0.05 seconds up to 400 times, about 20 seconds in
  // all.
  return R"({
	NAME "Print-Job"
	OPERATION Print-Job
	GROUP operation-attributes-tag
	ATTR charset attributes-charset utf-8
	ATTR language attributes-natural-language en
	ATTR uri printer-uri $uri
	ATTR name requesting-user-name $user
	ATTR name job-name )" +
         job_name + R"(
	ATTR mimeMediaType document-format )" +
         format + "\n" + (attributes.empty() ? "" : "\tGROUP job-attributes-tag\n\t" + attributes + "\n") +
         R"(	FILE $filename
	STATUS successful-ok
	EXPECT job-id
}
{
	NAME "Wait for the job to end"
	OPERATION Get-Job-Attributes
	DELAY "0,0.05"
	GROUP operation-attributes-tag
	ATTR charset attributes-charset utf-8
	ATTR language attributes-natural-language en
	ATTR uri printer-uri $uri
	ATTR integer job-id $job-id
	STATUS successful-ok
	EXPECT job-state WITH-VALUE >6 REPEAT-NO-MATCH REPEAT-LIMIT 400
	DISPLAY job-state
	DISPLAY job-state-reasons
	DISPLAY job-state-message
}
)";
}

std::string SetPrinterAttributesTest(const std::string& attributes, const std::string& status) {
  // With an error as `status`, ipptool succeeds when the server refuses the request, so exit code
  // 0 then means refused as expected.
  return "{\n\tNAME \"Set-Printer-Attributes\"\n\tOPERATION Set-Printer-Attributes\n"
         "\tGROUP operation-attributes-tag\n\tATTR charset attributes-charset utf-8\n"
         "\tATTR language attributes-natural-language en\n\tATTR uri printer-uri $uri\n"
         "\tGROUP printer-attributes-tag\n\t" +
         attributes + "\n\tSTATUS " + status + "\n\tDISPLAY status-message\n}\n";
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // The search resumes one character on, so overlapping matches count: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::vector<std::string> TicketLines(const std::string& document) {
  std::vector<std::string> lines;
  std::istringstream in(document);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("%%TARKEN: ")) lines.push_back(line);
  }
  return lines;
}

std::string TicketValue(const std::string& document, const std::string& keyword) {
  std::string found = "(missing)";
  int count = 0;
  for (std::string line : TicketLines(document)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The space after the keyword keeps "Color" from matching a "ColorModel" line.
    const std::string prefix = "%%TARKEN: " + keyword + " ";
    if (line.starts_with(prefix)) {
      found = line.substr(prefix.size());
      ++count;
    }
  }
  // Two lines count as "(twice)" even when their values are equal.
  return count > 1 ? "(twice)" : found;
}

}  // namespace printer_app_test
