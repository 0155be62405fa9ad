// SPDX-License-Identifier: Apache-2.0
#include "tests/cups/print_service.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/hermetic_environment.h"
#include "tests/support/loopback.h"

namespace cups_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Pause between two looks at a daemon, a job or the printer's folder; the loops below sleep this
// long each round and measure their limits on the steady clock, so a change of the system time
// does not shorten or lengthen a wait.
constexpr auto kPoll = std::chrono::milliseconds(20);
// Applies to each wait for a daemon by itself, so a PrintService, which starts three in turn, may
// take up to about three times as long before it gives up.
constexpr auto kStartLimit = std::chrono::seconds(20);
// The ports the tests' services listen on: below Linux's ephemeral ports (32768 on).
constexpr int kFirstTestPort = 20000;
// Included in the choice, as is the first port, since uniform_int_distribution draws from a closed
// range. It has to stay below 32768 to keep clear of the ephemeral ports.
constexpr int kLastTestPort = 32000;
// Both the name that is skipped among the system's filters and the name of the link to the build's
// filter. The two uses must agree, or creating the link would fail on an existing name.
constexpr const char* kFilterName = "tarken-cups-filter";

// A file that is missing or cannot be opened gives an empty string, not an exception, so error
// messages can include a log that the daemon has not written yet.
std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces what the file held. It does not create folders: in a missing one the stream fails to
// open and the throw reports it, so callers make the folders first.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// Asks ready first, so a daemon that is up already costs no pause. A daemon that has ended is
// reported at once with its log instead of using up the limit. The limit is looked at between
// calls of ready, so a slow ready can overrun it.
template <typename Ready>
void WaitUntil(Ready ready, Daemon& daemon, const std::string& what, const std::string& log) {
  const auto limit = Clock::now() + kStartLimit;
  while (!ready()) {
    if (!daemon.Running()) throw std::runtime_error(what + " ended at its start: " + ReadWhole(log));
    if (Clock::now() > limit) throw std::runtime_error(what + " did not get ready: " + ReadWhole(log));
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

// Puts everything that a server reads or writes below root, so servers with different roots and
// ports can run side by side. An empty data_dir leaves the DataDir line out, and the server then
// uses its built-in data folder. Must run before StartPrintServer, which reads both files and logs
// into root's log folder.
void WriteServerConfiguration(const std::string& root, int port, const std::string& server_bin,
                              const std::string& data_dir) {
  for (const char* sub : {"etc", "etc/ppd", "spool", "tmp", "cache", "state", "log"}) {
    fs::create_directories(fs::path(root) / sub);
  }
  // Filters that keep temporary files (pdftops) run as another user when the server runs as root.
  fs::permissions(root + "/tmp", fs::perms::all | fs::perms::sticky_bit);
  WriteFile(root + "/etc/cups-files.conf",
            "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\n" + "CacheDir " +
                root + "/cache\nStateDir " + root + "/state\nServerBin " + server_bin + "\n" +
                (data_dir.empty() ? std::string() : "DataDir " + data_dir + "\n") + "AccessLog " + root +
                "/log/access_log\nErrorLog " + root + "/log/error_log\n" + "PageLog " + root +
                "/log/page_log\nPrintcap " + root + "/etc/printcap\n" + "FileDevice Yes\nSandboxing Relaxed\n");
  // Requests need no password, so tests can add queues as any local user. IdleExitTimeout 0 keeps
  // the server from ending when it has nothing to do, and abort-job makes a job that fails reach
  // an end state that WaitForJob can see, where a retry would keep it waiting.
  WriteFile(root + "/etc/cupsd.conf",
            "Listen 127.0.0.1:" + std::to_string(port) + "\nListen " + root + "/cups.sock\n" +
                "Browsing No\nWebInterface No\nDefaultAuthType None\nIdleExitTimeout 0\n"
                "ErrorPolicy abort-job\nLogLevel info\nMaxJobs 0\nPreserveJobFiles No\n"
                "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n  Allow from localhost\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
}

// The -f keeps cupsd in the foreground: a server that put itself in the background would leave
// Daemon holding the pid of a process that has ended. The environment goes to lpstat, not to the
// server, and must name this server's port, or the wait would ask another server.
Daemon StartPrintServer(const std::string& root, const std::map<std::string, std::string>& environment) {
  const std::string log = root + "/log/server";
  Daemon server({"cupsd", "-f", "-c", root + "/etc/cupsd.conf", "-s", root + "/etc/cups-files.conf"}, {}, log);
  WaitUntil(
      [&] {
        const test_support::ProgramResult status =
            test_support::RunProgram(SystemProgram("lpstat"), {"-r"}, {}, environment);
        // While the server is down lpstat says "is not running", which does not contain "is
        // running", so this text alone tells the two answers apart.
        return status.out.find("is running") != std::string::npos;
      },
      server, "the print server", log);
  return server;
}

// A missing program throws here, before the fork. A failure after it cannot be thrown to the
// caller: it shows as a child that ended, which WaitUntil finds through Running. The given
// variables are added to those inherited from the test process, so an empty map still passes on
// what PrintService has set there.
Daemon::Daemon(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
               const std::string& log) {
  const std::string program = SystemProgram(command.front());
  std::vector<char*> argv;
  // execv takes pointers to non-const characters but does not change them. They point into
  // command, which lives until the child has replaced itself.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork so that the child can compare it with its own parent.
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(errno));
  if (pid_ == 0) {
    // Dies with the test process, also when the test runner kills it at its time limit.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process ended between the fork and prctl, the death signal would not come any
    // more. The child then has another parent, and leaves instead of running on as an orphan.
    if (::getppid() != parent) _exit(126);
    // Appends, so a daemon started again with the same log keeps the earlier output. Standard
    // output and standard error both go here.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Runs in the child, so the test process's own environment stays as it is.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and the flushing of buffers that the
    // child has copied from the test process, which would otherwise run or be written twice.
    _exit(127);
  }
}

Daemon::~Daemon() { Stop(); }

// Leaves -1 behind, for which Stop does nothing, so just one object owns the child and ends it.
Daemon::Daemon(Daemon&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

// Ends the child it held before it takes over the other's. Without the test for self-assignment,
// Stop would end the very child that is to be kept.
Daemon& Daemon::operator=(Daemon&& other) noexcept {
  if (this != &other) {
    Stop();
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

// More than a look: when the child has ended, waitpid collects it, and its pid is forgotten,
// because the system may give that number to another process which Stop would then signal.
bool Daemon::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  pid_ = -1;
  return false;
}

// Blocks until the child is gone and collected, so that its folder can be removed afterwards. A
// child that ignores SIGTERM for longer than grace is killed, and the second waitpid then waits
// without a limit. Calling it again does nothing.
void Daemon::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto limit = Clock::now() + grace;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > limit) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  pid_ = -1;
}

// A name with a slash is returned unchecked, so full paths pass through. Otherwise the first
// executable in PATH wins, and the sbin folders come last, since servers such as cupsd often lie
// outside an ordinary user's PATH.
std::string SystemProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const fs::path& candidate : {fs::path(folder) / name}) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  for (const char* folder : {"/usr/sbin", "/sbin"}) {
    const fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  throw std::runtime_error("no program named " + name + " (scripts/install-dependencies.sh installs it)");
}

std::string SystemServerBin() {
  const test_support::ProgramResult folder = test_support::RunProgram(SystemProgram("cups-config"), {"--serverbin"});
  // Drops the line end: "/usr/lib/cups\n" gives "/usr/lib/cups". Without a line end, find gives
  // npos and substr keeps the whole text.
  const std::string path = folder.out.substr(0, folder.out.find('\n'));
  if (folder.exit_code != 0 || path.empty())
    throw std::runtime_error("cups-config names no server folder: " + folder.err);
  return path;
}

int FreePort() {
  // A port below the machine's range of ephemeral ports, so that no client connection takes it as
  // its source port, and claimed by a lock file that this process holds to its end, so that no
  // other test process, which picks the same way, takes it before the daemon binds it.
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(kFirstTestPort, kLastTestPort);
  const fs::path locks = fs::path(test_support::SharedTemporaryFolder()) / "tarken-test-ports";
  std::error_code error;
  // True just for the process that made the folder, which as its owner may set the permissions;
  // for the others the folder exists already and is used as it is.
  if (fs::create_directory(locks, error)) {
    // Shared by the tests of every user, as the temporary folder is.
    fs::permissions(locks, fs::perms::all | fs::perms::sticky_bit, error);
  }
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int port = pick(random);
    // Closed on exec, so daemons do not inherit the claim and it ends with this process. The lock
    // belongs to this opening of the file, so a later call here that picks the same port fails to
    // lock it too and goes on to another.
    const int lock = ::open((locks / std::to_string(port)).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) continue;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock);
      continue;
    }
    // The lock is known just to tests that use it; binding the port finds those taken by other
    // programs. The socket never listens, so once it is closed the daemon can bind the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    if (free) return port;  // the lock stays held: its descriptor is never closed
    ::close(lock);
  }
  throw std::runtime_error("no free port from " + std::to_string(kFirstTestPort) + " to " +
                           std::to_string(kLastTestPort));
}

// The order matters: the configuration and Environment need the ports, and the daemons inherit the
// variables set here, among them the address of the bus, which therefore starts first.
PrintService::PrintService() {
  // mkdtemp replaces the X's in place, so it needs a string of its own that it may change.
  std::string pattern = (fs::temp_directory_path() / "tarken-print-service-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  // The server's filters run as another user when it runs as root: they must reach its folders.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  try {
    server_port_ = FreePort();
    printer_port_ = FreePort();
    while (printer_port_ == server_port_) printer_port_ = FreePort();
    WriteConfiguration();
    StageDriver();
    // Changes the whole test process and is not undone by the destructor. Direct libcups calls, as
    // in WaitForJob, therefore go to the service made last, while Run passes its own service's
    // variables.
    for (const auto& [name, value] : Environment()) ::setenv(name.c_str(), value.c_str(), 1);
    // libcups of this process reads the server afresh and drops a connection to an earlier one.
    cupsSetServer(nullptr);
    StartBus();
    StartPrinter();
    StartServer();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the same steps are
    // taken here: first the daemons, which still write into the folder, then the folder.
    server_.Stop();
    printer_.Stop();
    bus_.Stop();
    fs::remove_all(folder_);
    throw;
  }
}

PrintService::~PrintService() {
  server_.Stop();
  printer_.Stop();
  bus_.Stop();
  // The form with an error code, because an exception leaving a destructor would end the test
  // process.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string PrintService::PrinterUri() const {
  return "ipp://localhost:" + std::to_string(printer_port_) + "/ipp/print?snmp=false";
}

// Depends on folder_ and server_port_, so it is of use once the constructor has set both.
// CUPS_SERVERROOT and HOME lead into the service's folder, which keeps the machine's client
// settings and the real user's lpoptions out of the tests.
std::map<std::string, std::string> PrintService::Environment() const {
  return {{"CUPS_SERVER", "localhost:" + std::to_string(server_port_)},
          {"CUPS_SERVERROOT", folder_ + "/client"},
          {"HOME", folder_ + "/home"},
          {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder_ + "/bus/socket"}};
}

void PrintService::WriteConfiguration() {
  for (const char* sub : {"bus", "received", "client", "home", "log"}) fs::create_directories(fs::path(folder_) / sub);
  WriteFile(folder_ + "/bus/system.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" +
                folder_ +
                "/bus/socket</listen>\n"
                "  <auth>EXTERNAL</auth>\n"
                "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
                "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n  </policy>\n</busconfig>\n");
  // The printer's command keeps the job's IPP attributes beside each document it receives.
  WriteFile(folder_ + "/printer-command", "#!/bin/sh\nenv | grep '^IPP_' | sort > \"$1.attributes\"\n");
  // WriteFile creates files without execute permission, which the printer needs to run the
  // command.
  fs::permissions(folder_ + "/printer-command", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read | fs::perms::others_exec);
  // Names the serverbin and data folders before they exist: StageDriver fills them, and has to do
  // so before StartServer.
  WriteServerConfiguration(folder_ + "/server", server_port_, folder_ + "/serverbin", folder_ + "/data");
}

// As root the filters run as another user, who may have no access to the build tree, so the
// programs and their libraries are copied into the service's folder. Otherwise the build's own
// files are used where they are.
void PrintService::StageDriver() {
  driver_tarken_ = test_support::TarkenPath();
  std::string filter = std::string(TARKEN_BINARY_DIR) + "/tarken-cups-filter";
  if (::geteuid() == 0) {
    const fs::path build_bin = fs::path(TARKEN_BINARY_DIR), build_lib = fs::path(TARKEN_LIBRARY_DIR);
    const fs::path bin = fs::path(folder_) / "driver" / "bin", lib = fs::path(folder_) / "driver" / "lib";
    fs::create_directories(bin);
    fs::create_directories(lib);
    // copy_file takes the permissions along, so the copies stay executable.
    for (const char* program : {"tarken", "tarken-cups-filter"}) fs::copy_file(build_bin / program, bin / program);
    for (const fs::directory_entry& entry : fs::directory_iterator(build_lib)) {
      const std::string name = entry.path().filename().string();
      // Compares the beginning of the name, so versioned names such as "libtarken-host.so.1" are
      // taken too. Where one is a symbolic link, copy_file follows it and the copy is a file of
      // its own.
      if (name.starts_with("libtarken-host") || name.starts_with("libtarken-platform") ||
          name.starts_with("libtarken-oem") || name.starts_with("libtarken-print-service")) {
        fs::copy_file(entry.path(), lib / name);
      }
    }
    driver_tarken_ = (bin / "tarken").string();
    filter = (bin / "tarken-cups-filter").string();
  }
  // The server's programs are the system's, with the build's filter among its filters, where a
  // description that names the filter without a path finds it. A tarken installed on the machine
  // brings a filter of its own to the system's folder: that one is not the filter under test.
  const fs::path system = fs::path(SystemServerBin()), own = fs::path(folder_) / "serverbin";
  fs::create_directories(own / "filter");
  for (const fs::directory_entry& entry : fs::directory_iterator(system)) {
    // The filter folder has to be a real one of the service's own: through a link to the system's,
    // the build's filter would be put into the system's folder.
    if (entry.path().filename() != "filter") fs::create_directory_symlink(entry.path(), own / entry.path().filename());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(system / "filter")) {
    if (entry.path().filename() != kFilterName)
      fs::create_symlink(entry.path(), own / "filter" / entry.path().filename());
  }
  fs::create_symlink(filter, own / "filter" / kFilterName);
  // The server's data are the system's, with the build's printer descriptions among its models,
  // where its driver list finds them.
  const test_support::ProgramResult data = test_support::RunProgram(SystemProgram("cups-config"), {"--datadir"});
  const fs::path system_data = data.out.substr(0, data.out.find('\n')), own_data = fs::path(folder_) / "data";
  fs::create_directories(own_data / "model");
  for (const fs::directory_entry& entry : fs::directory_iterator(system_data)) {
    // The model folder is left out for the same reason as the filter folder above, so the system's
    // own models are not offered by this server.
    if (entry.path().filename() != "model") fs::create_symlink(entry.path(), own_data / entry.path().filename());
  }
  fs::copy(fs::path(TARKEN_BINARY_DIR) / ".." / "share" / "ppd" / "tarken", own_data / "model" / "tarken");
}

void PrintService::StartBus() {
  const std::string log = folder_ + "/log/bus";
  // With --nofork the process started here is the bus itself, so Running and Stop act on the right
  // pid.
  bus_ = Daemon({"dbus-daemon", "--config-file=" + folder_ + "/bus/system.conf", "--nofork", "--nopidfile"}, {}, log);
  WaitUntil([this] { return test_support::LocalSocketAccepts(folder_ + "/bus/socket"); }, bus_, "the D-Bus system bus",
            log);
}

void PrintService::StartPrinter() {
  const std::string log = folder_ + "/log/printer";
  // The -k and -d options keep the received documents where ReceivedFiles looks for them, -c runs
  // the command that writes their attributes, and "-r off" keeps the printer from being announced
  // on the network.
  printer_ = Daemon({"ippeveprinter", "-n", "localhost", "-p", std::to_string(printer_port_), "-k", "-d",
                     folder_ + "/received", "-f", "application/postscript,application/octet-stream", "-c",
                     folder_ + "/printer-command", "-r", "off", "Tarken Test Printer"},
                    {}, log);
  WaitUntil([this] { return test_support::LoopbackPortAccepts(printer_port_); }, printer_, "the IPP printer", log);
}

void PrintService::StartServer() { server_ = StartPrintServer(folder_ + "/server", Environment()); }

test_support::ProgramResult PrintService::Run(const std::string& program, const std::vector<std::string>& arguments,
                                              const std::string& input) const {
  return test_support::RunProgram(SystemProgram(program), arguments, input, Environment());
}

// Takes the job's number from lp's answer: "request id is copier-12 (1 file(s))" gives 12. An
// answer without that text throws, with lp's output in the message.
int PrintService::Submit(const std::string& queue, const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {"-d", queue};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const test_support::ProgramResult submitted = Run("lp", words);
  std::smatch match;
  if (!std::regex_search(submitted.out, match, std::regex("request id is " + queue + "-([0-9]+)"))) {
    throw std::runtime_error("lp did not take the job: " + submitted.out + submitted.err);
  }
  return std::stoi(match[1]);
}

// Asks through libcups in this process, so it depends on the variables that the constructor set. A
// job that is not in the list leaves state at 0 and is waited for like an unfinished one.
int PrintService::WaitForJob(int job_id, std::chrono::seconds limit) const {
  const auto give_up = Clock::now() + limit;
  for (;;) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == job_id) state = jobs[i].state;
    }
    cupsFreeJobs(count, jobs);
    // The states are ordered: pending, held and processing come before stopped; canceled, aborted
    // and completed after it. Returning does not mean success, so the caller has to compare the
    // state.
    if (state >= IPP_JSTATE_STOPPED) return state;
    if (Clock::now() > give_up) {
      throw std::runtime_error("job " + std::to_string(job_id) + " did not end within its time limit (state " +
                               std::to_string(state) + ", " + std::to_string(count) + " jobs, " +
                               cupsLastErrorString() + "): " + ErrorLog());
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void PrintService::WaitUntilIdle(std::chrono::seconds limit) const {
  const auto give_up = Clock::now() + limit;
  for (;;) {
    cups_job_t* jobs = nullptr;
    // A null name asks for the jobs of all queues and 0 for those of all users. Held jobs count as
    // active, so one that is not released makes this throw at the limit.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    if (count <= 0) return;
    if (Clock::now() > give_up) throw std::runtime_error(std::to_string(count) + " jobs did not end: " + ErrorLog());
    std::this_thread::sleep_for(kPoll);
  }
}

// The documents that the printer keeps, whole: beside each it keeps what its print command wrote,
// in a ".prn" file, and the job's attributes, which the command writes once the document is in.
std::vector<fs::path> PrintService::ReceivedFiles() const {
  std::vector<std::pair<int, fs::path>> numbered;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_ + "/received")) {
    if (entry.is_regular_file() && entry.path().extension() != ".prn" && entry.path().extension() != ".attributes" &&
        fs::exists(entry.path().string() + ".attributes")) {
      // stoi reads the digits at the start, so "12-report.ps" gives 12, and throws for a name
      // without any. Sorting numbers puts 2 before 10, which sorting the names would not.
      numbered.emplace_back(std::stoi(entry.path().filename().string()), entry.path());
    }
  }
  // The printer names each document after its own job id, which counts up from 1.
  std::sort(numbered.begin(), numbered.end());
  std::vector<fs::path> files;
  for (const auto& [id, path] : numbered) files.push_back(path);
  return files;
}

// Counts from 0 in the order of ReceivedFiles. It does not wait: a document that is not in yet
// gives an empty string, so call Received first.
std::string PrintService::ReceivedAttributes(std::size_t index) const {
  const std::vector<fs::path> files = ReceivedFiles();
  return index < files.size() ? ReadWhole(files[index].string() + ".attributes") : std::string();
}

std::size_t PrintService::ReceivedCount() const { return ReceivedFiles().size(); }

// Waits for at least count documents and returns all that are there, from the service's start on,
// so there may be more than count. The limit covers the whole wait, not each document.
std::vector<std::string> PrintService::Received(std::size_t count, std::chrono::seconds limit) const {
  const auto give_up = Clock::now() + limit;
  while (ReceivedCount() < count) {
    if (Clock::now() > give_up) {
      throw std::runtime_error("the printer received " + std::to_string(ReceivedCount()) + " of " +
                               std::to_string(count) + " documents in time: " + ErrorLog());
    }
    std::this_thread::sleep_for(kPoll);
  }
  std::vector<std::string> documents;
  for (const fs::path& path : ReceivedFiles()) documents.push_back(ReadWhole(path));
  return documents;
}

// Looks in the system's folder, to which the service's own daemon folder is a link.
bool PrintService::ListsDrivers() { return fs::exists(fs::path(SystemServerBin()) / "daemon" / "cups-driverd"); }

std::string PrintService::ErrorLog() const { return ReadWhole(folder_ + "/server/log/error_log"); }

}  // namespace cups_test

namespace cups_test {

// Lives inside the service's folder, which the service's destructor removes, so this object has to
// go first. It uses the system's filters and data, without the build's filter or printer
// descriptions.
ClientServer::ClientServer(const PrintService& service)
    : root_(service.folder() + "/client-machine"), port_(FreePort()) {
  WriteServerConfiguration(root_, port_, SystemServerBin(), {});
  fs::create_directories(root_ + "/client");
  server_ = StartPrintServer(root_, Environment());
}

// Not set in the test process, unlike PrintService's variables: this server is reached through
// Run, while direct libcups calls still go to the service's server.
std::map<std::string, std::string> ClientServer::Environment() const {
  return {
      {"CUPS_SERVER", "localhost:" + std::to_string(port_)}, {"CUPS_SERVERROOT", root_ + "/client"}, {"HOME", root_}};
}

test_support::ProgramResult ClientServer::Run(const std::string& program,
                                              const std::vector<std::string>& arguments) const {
  return test_support::RunProgram(SystemProgram(program), arguments, {}, Environment());
}

std::string ClientServer::ErrorLog() const { return ReadWhole(root_ + "/log/error_log"); }

}  // namespace cups_test
