// SPDX-License-Identifier: Apache-2.0
// The print service's queues as tarken's printers, in a private print system: a queue made by
// `tarken queue add` is listed and printed to by name, and lp and tarken print the same ticket for
// one user whichever side changed the options.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/cups/received_document.h"
#include "tests/cups/stopped_commands.h"
#include "tests/support/run_program.h"

namespace {

using cups_test::PrintService;
using test_support::ProgramResult;
using test_support::TarkenPath;

constexpr const char* kQueue = "copier";

std::string Document(const std::string& title) {
  return "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\nshowpage\n%%EOF\n";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user != nullptr ? user->pw_name : "";
}

// The ticket's lines of a received document, as pstops passes a ticket on (each line without its
// trailing spaces, ended by LF), so that a ticket that the filter wrote and one that came with the
// document and went through pstops compare alike.
std::string TicketOf(const std::string& received) {
  std::string ticket;
  for (std::size_t at = received.find("%%TARKEN:"); at != std::string::npos; at = received.find("%%TARKEN:", at + 1)) {
    ticket += received.substr(at, received.find('\n', at) + 1 - at);
  }
  return cups_test::AsCopiedByPstops(ticket);
}

class QueuePrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult added = service_.Run(
        service_.driver_tarken(), {"queue", "add", kQueue, "--device", service_.PrinterUri(), "--model", "3"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
  }

  ProgramResult Tarken(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return service_.Run(TarkenPath(), arguments, input);
  }

  std::string WriteDocument(const std::string& name) const {
    const std::string path = folder_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << Document(name);
    return path;
  }

  // Runs tarken until it stops itself at the point of a queue's publication ($TARKEN_STOP_AT),
  // then kills it as kill -9 does; prints "killed" when it was killed there.
  ProgramResult KilledAt(const std::string& point, const std::vector<std::string>& arguments) const {
    return service_.Run("/bin/bash", cups_test::StoppedAtArguments(TarkenPath(), store_, point, arguments, "", "KILL"));
  }

  // The job id of "request id is QUEUE-N (1 file(s))".
  static int RequestId(const ProgramResult& printed) {
    const std::string prefix = std::string("request id is ") + kQueue + "-";
    EXPECT_EQ(printed.out.rfind(prefix, 0), 0u) << printed.out << printed.err;
    EXPECT_NE(printed.out.find(" (1 file(s))\n"), std::string::npos) << printed.out;
    return printed.out.rfind(prefix, 0) == 0 ? std::stoi(printed.out.substr(prefix.size())) : 0;
  }

  // Prints with lp and with tarken and returns the two tickets the printer received.
  std::pair<std::string, std::string> TicketsOfLpAndTarken(const std::string& name) {
    const std::size_t before = service_.ReceivedCount();
    const int by_lp = service_.Submit(kQueue, {WriteDocument(name + "-lp.ps")});
    EXPECT_EQ(service_.WaitForJob(by_lp), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
    const int by_tarken = RequestId(Tarken({"-d", kQueue, "print", WriteDocument(name + "-tarken.ps")}));
    EXPECT_EQ(service_.WaitForJob(by_tarken), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
    const std::vector<std::string> received = service_.Received(before + 2);
    return {TicketOf(received[before]), TicketOf(received[before + 1])};
  }

  test_support::TemporaryFolder folder_;
  std::string store_ = folder_.path() + "/settings.db";
  PrintService service_;
};

TEST_F(QueuePrintersTest, AQueueIsListedWithItsModelAndPrintsByNameWithARequestId) {
  ASSERT_EQ(Tarken({"printers", "add", "Desk copier", "--model", "7"}).exit_code, 0);
  ProgramResult listed = Tarken({"printers", "list"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_EQ(listed.out, "copier\tmodel 3\tqueue\nDesk copier\tmodel 7\tlocal\n");

  ASSERT_EQ(Tarken({"printers", "default", kQueue}).exit_code, 0);
  listed = Tarken({"printers", "list", "--json"});
  EXPECT_EQ(listed.out,
            "[{\"name\": \"copier\", \"model\": 3, \"kind\": \"queue\", \"default\": true}, "
            "{\"name\": \"Desk copier\", \"model\": 7, \"kind\": \"local\", \"default\": false}]\n");
  EXPECT_NE(service_.Run("lpstat", {"-d"}).out.find("copier"), std::string::npos) << "lp's default too";

  // Without -d the default queue gets the job, as with lp; the job is the user's.
  const int job = RequestId(Tarken({"print", WriteDocument("paper.ps")}));
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string ticket = TicketOf(service_.Received(1)[0]);
  EXPECT_NE(ticket.find("%%TARKEN: DocOwner " + UserName() + "\n"), std::string::npos) << ticket;
  EXPECT_EQ(ticket.find("%%TARKEN: DocOwner", ticket.find("DocOwner") + 1), std::string::npos) << "one ticket";

  // A record already in step is only read: while another process holds the store's write lock,
  // the queue's ticket is still written (a writer would wait and then fail).
  const std::string fifo = folder_.path() + "/sql";
  const ProgramResult locked =
      service_.Run("/bin/bash", {"-c", "mkfifo '" + fifo + "'; sqlite3 '" + store_ + "' < '" + fifo + "' > '" + fifo +
                                           ".out' & exec 3> '" + fifo +
                                           "'; echo \"BEGIN IMMEDIATE; SELECT 'locked';\" >&3\n"
                                           "until grep -q locked '" +
                                           fifo + ".out'; do sleep 0.02; done\n'" + TarkenPath() + "' --store '" +
                                           store_ + "' -d " + kQueue +
                                           " ticket > /dev/null; echo $?\n"
                                           "echo 'ROLLBACK;' >&3; exec 3>&-; wait"});
  EXPECT_EQ(locked.out, "0\n") << locked.err;

  // A local printer of a queue's name is that local printer, and the queue is refused for it.
  ASSERT_EQ(
      service_
          .Run(service_.driver_tarken(), {"queue", "add", "desk", "--device", service_.PrinterUri(), "--model", "3"})
          .exit_code,
      0);
  ASSERT_EQ(Tarken({"printers", "add", "desk", "--model", "5"}).exit_code, 0);
  EXPECT_NE(Tarken({"-d", "desk", "print", WriteDocument("desk-local.ps")}).out.find("/spool/desk/"),
            std::string::npos);
  const ProgramResult same_name = Tarken({"print", "--queue", "desk", WriteDocument("desk-queue.ps")});
  EXPECT_EQ(same_name.exit_code, 2);
  EXPECT_NE(same_name.err.find("forget the local printer first (tarken printers remove desk)"), std::string::npos)
      << same_name.err;
  EXPECT_NE(Tarken({"-d", "desk", "options", "show"}).out.find("Gamma="), std::string::npos) << "kept";
  const std::string both = Tarken({"printers", "list"}).out;
  EXPECT_NE(both.find("desk\tmodel 3\tqueue\n"), std::string::npos) << both;
  EXPECT_NE(both.find("desk\tmodel 5\tlocal\n"), std::string::npos) << both;
  ASSERT_EQ(service_.Run("lpadmin", {"-x", "desk"}).exit_code, 0);
  ASSERT_EQ(Tarken({"printers", "remove", "desk"}).exit_code, 0);

  // A local printer still prints into its spool folder.
  const ProgramResult local = Tarken({"-d", "Desk copier", "print", WriteDocument("local.ps")});
  ASSERT_EQ(local.exit_code, 0) << local.err;
  EXPECT_NE(local.out.find(".ps"), std::string::npos) << local.out;
  // A local printer made the default comes before the queue, which is the user's default no more.
  ASSERT_EQ(Tarken({"printers", "default", "Desk copier"}).exit_code, 0);
  EXPECT_EQ(Tarken({"printers", "list"}).out, "copier\tmodel 3\tqueue\nDesk copier\tmodel 7\tlocal\tdefault\n");
  EXPECT_EQ(service_.Run("lpstat", {"-d"}).out.find("copier"), std::string::npos);
  EXPECT_NE(Tarken({"print", WriteDocument("desk.ps")}).out.find("/spool/Desk copier/"), std::string::npos);
  EXPECT_EQ(Tarken({"printers", "default", "nosuch"}).exit_code, 2);
  const ProgramResult unknown = Tarken({"-d", "nosuch", "ticket"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("nosuch"), std::string::npos) << unknown.err;
}

TEST_F(QueuePrintersTest, LpAndTarkenPrintOneTicketWhicheverSideChangedTheOptions) {
  // The administrator's default is the user's first-time default.
  ASSERT_EQ(service_.Run("lpadmin", {"-p", kQueue, "-o", "ColorModel=Gray"}).exit_code, 0);
  auto [lp, tarken] = TicketsOfLpAndTarken("first");
  EXPECT_NE(lp.find("%%TARKEN: ColorModel Gray\n"), std::string::npos) << lp;
  EXPECT_EQ(lp, tarken);

  // A change through tarken reaches lp ...
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4", "Password=-"}, "secret").exit_code, 0);
  const std::string own = service_.Run("lpoptions", {"-p", kQueue}).out;
  EXPECT_NE(own.find("Gamma=1.4"), std::string::npos) << own;
  EXPECT_EQ(own.find("secret"), std::string::npos) << "the password stays in the store";
  EXPECT_EQ(own.find("ColorModel"), std::string::npos) << "only what differs from the queue's defaults";
  std::tie(lp, tarken) = TicketsOfLpAndTarken("tarken-side");
  EXPECT_NE(lp.find("%%TARKEN: Gamma 2\n"), std::string::npos) << lp;
  EXPECT_NE(tarken.find("%%TARKEN: Password secret\n"), std::string::npos) << tarken;
  EXPECT_EQ(lp, tarken.replace(tarken.find("Password secret"), 15, "Password"));

  // ... and a later change with lpoptions reaches tarken.
  ASSERT_EQ(service_.Run("lpoptions", {"-p", kQueue, "-o", "Gamma=2.6"}).exit_code, 0);
  EXPECT_NE(Tarken({"-d", kQueue, "options", "show"}).out.find("Gamma=4 (2.6)\n"), std::string::npos);
  std::tie(lp, tarken) = TicketsOfLpAndTarken("lpoptions-side");
  EXPECT_NE(lp.find("%%TARKEN: Gamma 5\n"), std::string::npos) << lp;
  EXPECT_NE(tarken.find("%%TARKEN: Gamma 5\n"), std::string::npos) << tarken;

  // A sheet's OK reaches lp too.
  ASSERT_EQ(Tarken({"-d", kQueue, "sheet", "do", "click", "Color", "Screened", "ok"}).exit_code, 0);
  EXPECT_NE(service_.Run("lpoptions", {"-p", kQueue}).out.find("Screening=on"), std::string::npos);

  // A change that only the store got (as the property window stores it; here a command killed
  // once the store held its change) wins over lpoptions' unchanged side at the next read, and
  // reaches lpoptions then.
  const ProgramResult killed = KilledAt("store-committed", {"-d", kQueue, "options", "set", "Gamma=1.0"});
  ASSERT_EQ(killed.out, "killed\n") << killed.err;
  EXPECT_NE(service_.Run("lpoptions", {"-p", kQueue}).out.find("Gamma=2.6"), std::string::npos) << "not yet";
  ASSERT_EQ(Tarken({"-d", kQueue, "ticket"}).exit_code, 0) << "the next read";
  std::tie(lp, tarken) = TicketsOfLpAndTarken("store-side");
  EXPECT_NE(lp.find("%%TARKEN: Gamma 1\n"), std::string::npos) << lp;
  EXPECT_EQ(lp, tarken.replace(tarken.find("Password secret"), 15, "Password"));

  // The administrator's later default applies to what the user did not change.
  ASSERT_EQ(service_.Run("lpadmin", {"-p", kQueue, "-o", "CorrectCMYK=on"}).exit_code, 0);
  std::tie(lp, tarken) = TicketsOfLpAndTarken("new-default");
  EXPECT_NE(lp.find("%%TARKEN: CorrectCMYK on\n"), std::string::npos) << lp;
  EXPECT_NE(tarken.find("%%TARKEN: Gamma 1\n"), std::string::npos) << tarken;
  EXPECT_EQ(lp, tarken.replace(tarken.find("Password secret"), 15, "Password"));

  // A reset leaves the user none of their own.
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "reset"}).exit_code, 0);
  EXPECT_EQ(service_.Run("lpoptions", {"-p", kQueue}).out.find("Gamma="), std::string::npos);
  std::tie(lp, tarken) = TicketsOfLpAndTarken("reset");
  EXPECT_NE(lp.find("%%TARKEN: Gamma 4\n"), std::string::npos) << "the queue's default again";
  EXPECT_NE(lp.find("%%TARKEN: CorrectCMYK on\n"), std::string::npos) << "the administrator's default";
  EXPECT_EQ(lp, tarken);
}

TEST_F(QueuePrintersTest, ThePropertyWindowOpensAQueueAndItsOkReachesLpoptions) {
  // tarken-properties is built beside tarken.
  const std::string properties = TarkenPath().substr(0, TarkenPath().rfind('/')) + "/tarken-properties";
  ASSERT_EQ(::access(properties.c_str(), X_OK), 0) << properties << " is not built";
  ASSERT_EQ(service_.Run("lpoptions", {"-p", kQueue}).out.find("ColorModel="), std::string::npos);

  // The queue is not a printer of the store: the window opens it through the print service.
  const ProgramResult run = service_.Run(
      "/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", properties, "--store", store_, "-d", kQueue, "--screenshot",
                       folder_.path() + "/pictures", "click", "Color", "Grayscale (1 Pass)", "ok"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::string own = service_.Run("lpoptions", {"-p", kQueue}).out;
  EXPECT_NE(own.find("ColorModel=Gray"), std::string::npos) << own;
  const ProgramResult shown = Tarken({"-d", kQueue, "options", "show"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_NE(shown.out.find("ColorModel=0 (Gray)\n"), std::string::npos) << shown.out;
  const ProgramResult listed = Tarken({"printers", "list"});
  EXPECT_EQ(listed.out, "copier\tmodel 3\tqueue\n") << "the queue's record, not a local printer";
}

TEST_F(QueuePrintersTest, LpsOwnOptionsGoToTheQueueAndALocalPrintRefusesWhatOnlyTheChainDoes) {
  // 127.0.0.1 reaches the server only by that address: the queue's advertised one is not used.
  std::string server = service_.Environment().at("CUPS_SERVER");
  server.replace(0, server.find(':'), "127.0.0.1");
  const ProgramResult printed =
      service_.Run("/usr/bin/env", {"CUPS_SERVER=" + server, TarkenPath(), "--store", store_, "print", "--queue",
                                    kQueue, "-n", "2", "-t", "Two copies", "-o", "print-color-mode=monochrome", "-o",
                                    "collate=true", WriteDocument("lp-options.ps")});
  const int job = RequestId(printed);
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string ticket = TicketOf(service_.Received(1)[0]);
  EXPECT_NE(ticket.find("%%TARKEN: Collate on\n"), std::string::npos) << ticket;
  EXPECT_NE(ticket.find("%%TARKEN: ColorModel Gray\n"), std::string::npos) << ticket;

  // One vocabulary: lp takes the names that tarken takes and shows, and lpoptions -l lists them.
  const int by_lp = service_.Submit(
      kQueue, {"-o", "Collate=True", "-o", "Gamma=1.4", "-o", "SaveAsDPI=200dpi", WriteDocument("lp-names.ps")});
  EXPECT_EQ(service_.WaitForJob(by_lp), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string lp_ticket = TicketOf(service_.Received(2)[1]);
  for (const char* line : {"%%TARKEN: Collate on\n", "%%TARKEN: Gamma 2\n", "%%TARKEN: SaveAsDPI 200\n"}) {
    EXPECT_NE(lp_ticket.find(line), std::string::npos) << line << "\n" << lp_ticket;
  }
  const std::string listed_by_lp = service_.Run("lpoptions", {"-p", kQueue, "-l"}).out;
  const std::string listed_by_tarken = Tarken({"-d", kQueue, "options", "list"}).out;
  for (const char* field : {"Collate", "Gamma", "SaveAsDPI", "ColorModel"}) {
    const auto choices = [field](const std::string& listing) {
      const std::size_t line = listing.find(std::string(field) + "/");
      std::string words =
          listing.substr(listing.find(": ", line) + 2, listing.find('\n', line) - listing.find(": ", line) - 2);
      words = words.substr(0, words.find(" ("));
      words.erase(std::remove(words.begin(), words.end(), '*'), words.end());
      return words;
    };
    EXPECT_EQ(choices(listed_by_lp), choices(listed_by_tarken)) << field;
  }

  ASSERT_EQ(Tarken({"printers", "add", "Local"}).exit_code, 0);
  const ProgramResult refused = Tarken({"-d", "Local", "print", "-n", "2", WriteDocument("n.ps")});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("-n is carried out by the print service's chain"), std::string::npos) << refused.err;
  EXPECT_EQ(Tarken({"-d", "Local", "print", "-o", "sides=sideways", WriteDocument("s.ps")}).exit_code, 2);
}

// A queue stays a queue: with the server out of reach, every command that names it or whose
// default it is fails with the cause and writes nothing, neither the store nor lpoptions nor a
// local spool folder; local printers still work.
TEST_F(QueuePrintersTest, AServerThatIsDownOrSilentIsNamedWithinTheBoundAndLocalPrintersStillWork) {
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4"}).exit_code, 0);
  ASSERT_EQ(service_.Run("lpoptions", {"-d", kQueue}).exit_code, 0);
  const auto written = [&] {
    return service_.Run("sqlite3", {store_, ".dump"}).out +
           ReadFile(service_.Environment().at("HOME") + "/.cups/lpoptions");
  };
  const std::string before = written();
  const std::string document = WriteDocument("down.ps");
  // A closed port: the server cannot be reached.
  const std::string closed = "127.0.0.1:" + std::to_string(cups_test::FreePort());
  const std::vector<std::vector<std::string>> commands = {
      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "print", "--queue", kQueue, document},
      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "-d", kQueue, "print", document},
      {"CUPS_SERVER=" + closed, "PRINTER=" + std::string(kQueue), TarkenPath(), "--store", store_, "print", document},
      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "print", document},
      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "-d", kQueue, "options", "set", "Gamma=2.6"},
      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "-d", kQueue, "ticket"},
  };
  for (const std::vector<std::string>& command : commands) {
    const ProgramResult down = service_.Run("/usr/bin/env", command);
    EXPECT_EQ(down.exit_code, 1) << command.back() << ": " << down.err;
    EXPECT_EQ(down.err.rfind("tarken: cannot reach the print server " + closed + ": ", 0), 0u) << down.err;
    EXPECT_EQ(down.out, "");
  }
  EXPECT_EQ(written(), before) << "nothing was written";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/spool")) << "no local spool folder";
  // Local printers still work without a server.
  ProgramResult down =
      service_.Run("/usr/bin/env", {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "printers", "list"});
  EXPECT_EQ(down.exit_code, 0) << down.err;
  EXPECT_EQ(down.out, "") << "the queue is no local printer";
  ASSERT_EQ(Tarken({"printers", "add", "Desk"}).exit_code, 0);
  down = service_.Run("/usr/bin/env",
                      {"CUPS_SERVER=" + closed, TarkenPath(), "--store", store_, "-d", "Desk", "print", document});
  EXPECT_EQ(down.exit_code, 0) << down.err;

  // A listener that takes connections and never answers: the bound ends the wait and says so.
  const std::string before_silent = written();
  const int port = cups_test::FreePort();
  cups_test::Daemon silent({"python3", "-c",
                            "import socket\ns=socket.socket()\ns.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\n"
                            "s.bind(('127.0.0.1'," +
                                std::to_string(port) +
                                "))\ns.listen(8)\nprint('listening',flush=True)\n"
                                "c=[]\nwhile True: c.append(s.accept())\n"},
                           {}, folder_.path() + "/silent.log");
  const std::string listener = "127.0.0.1:" + std::to_string(port);
  while (ReadFile(folder_.path() + "/silent.log").find("listening") == std::string::npos) {
    ASSERT_TRUE(silent.Running());
    ::usleep(10000);
  }
  for (const std::vector<std::string>& command : {std::vector<std::string>{"print", "--queue", kQueue, "-"},
                                                  std::vector<std::string>{"-d", kQueue, "options", "set", "Gamma=2.6"},
                                                  std::vector<std::string>{"queue", "remove", kQueue}}) {
    std::vector<std::string> arguments = {"CUPS_SERVER=" + listener, "TARKEN_PRINT_SERVER_TIMEOUT=1", TarkenPath(),
                                          "--store", store_};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const ProgramResult silent_result = service_.Run("/usr/bin/env", arguments, Document("silent"));
    EXPECT_EQ(silent_result.exit_code, 1) << command[0];
    EXPECT_NE(silent_result.err.find("no answer within 1 s"), std::string::npos) << silent_result.err;
  }
  silent.Stop();
  EXPECT_EQ(written(), before_silent) << "nothing was written";

  const ProgramResult missing = Tarken({"print", "--queue", "nosuch", WriteDocument("missing.ps")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no queue named nosuch"), std::string::npos) << missing.err;

  // A remembered queue that the server no longer has is no local printer either, until forgotten.
  ASSERT_EQ(service_.Run("lpadmin", {"-x", kQueue}).exit_code, 0);
  const ProgramResult gone = Tarken({"-d", kQueue, "ticket"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_NE(gone.err.find("the print server has no tarken queue copier any more"), std::string::npos) << gone.err;
  ASSERT_EQ(Tarken({"printers", "remove", kQueue}).exit_code, 0);
  EXPECT_EQ(Tarken({"-d", kQueue, "ticket"}).exit_code, 2) << "a name like any other now";
}

// A queue made again for another model starts again on its new model's record; the password the
// user stored for it stays.
TEST_F(QueuePrintersTest, AQueueMadeAgainForAnotherModelGetsThatModelsRecord) {
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4", "Password=-"}, "pw").exit_code, 0);
  const ProgramResult again = service_.Run(
      service_.driver_tarken(), {"queue", "add", kQueue, "--device", service_.PrinterUri(), "--model", "10"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const ProgramResult ticket = Tarken({"-d", kQueue, "ticket"});
  ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
  EXPECT_NE(ticket.out.find("%%TARKEN: StaplePosition"), std::string::npos) << "model 10's ticket";
  EXPECT_NE(ticket.out.find("%%TARKEN: Password pw\r\n"), std::string::npos);
  EXPECT_NE(ticket.out.find("%%TARKEN: Gamma 2\r\n"), std::string::npos) << "lpoptions' Gamma=1.4 still" << ticket.out;
  EXPECT_EQ(Tarken({"printers", "list"}).out, "copier\tmodel 10\tqueue\n");
}

// lp's default destination that is not a tarken queue is not taken for a local printer: tarken
// print says so and prints nothing, unless the user chose a local printer as the default.
TEST_F(QueuePrintersTest, APrintForLpsDefaultThatIsNoTarkenQueuePrintsNothingUnlessALocalDefaultWasChosen) {
  // A queue of another driver: a raw one.
  ASSERT_EQ(service_.Run("lpadmin", {"-p", "peer", "-E", "-v", service_.PrinterUri()}).exit_code, 0);
  ASSERT_EQ(service_.Run("lpoptions", {"-d", "peer"}).exit_code, 0);
  const std::string document = WriteDocument("to-the-default.ps");
  const ProgramResult refused = Tarken({"print", document});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("lp's default destination peer is not a tarken queue, so nothing was printed"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/spool"));
  EXPECT_EQ(service_.Run("lpstat", {"-o"}).out, "") << "no job either";

  ASSERT_EQ(Tarken({"printers", "add", "Desk"}).exit_code, 0);
  ASSERT_EQ(Tarken({"printers", "default", "Desk"}).exit_code, 0);
  const ProgramResult local = Tarken({"print", document});
  EXPECT_EQ(local.exit_code, 0) << local.err;
  EXPECT_NE(local.out.find("/spool/Desk/"), std::string::npos) << local.out;
}

// The description's PageSize, which the record lacks, is the queue's: kept with the user's own
// options, asked of the job as its media (pstops then sets the page size), shown as lpoptions
// shows it; a local printer refuses it with the reason.
TEST_F(QueuePrintersTest, APageSizeIsTheQueuesJobMediaAndALocalPrinterRefusesIt) {
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "PageSize=a4"}).exit_code, 0);
  EXPECT_NE(service_.Run("lpoptions", {"-p", kQueue}).out.find("PageSize=A4"), std::string::npos);
  EXPECT_NE(Tarken({"-d", kQueue, "options", "show"}).out.find("\nPageSize=A4\n"), std::string::npos);
  EXPECT_NE(Tarken({"-d", kQueue, "options", "list"})
                .out.find("PageSize/Media Size: Letter Legal Tabloid *A4 A3 "
                          "(default Letter)\n"),
            std::string::npos);
  const int own = RequestId(Tarken({"-d", kQueue, "print", WriteDocument("own-size.ps")}));
  EXPECT_EQ(service_.WaitForJob(own), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const int given = RequestId(Tarken({"-d", kQueue, "print", "-o", "PageSize=Legal", WriteDocument("legal.ps")}));
  EXPECT_EQ(service_.WaitForJob(given), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::vector<std::string> received = service_.Received(2);
  EXPECT_NE(received[0].find("/PageSize[595 842]"), std::string::npos) << "A4, the user's own";
  EXPECT_NE(received[1].find("/PageSize[612 1008]"), std::string::npos) << "Legal, the job's";

  const ProgramResult unknown = Tarken({"-d", kQueue, "print", "-o", "PageSize=B9", WriteDocument("b9.ps")});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("PageSize has no choice 'B9' (its choices: Letter Legal Tabloid A4 A3)"),
            std::string::npos)
      << unknown.err;
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "reset", "PageSize"}).exit_code, 0);
  EXPECT_EQ(service_.Run("lpoptions", {"-p", kQueue}).out.find("PageSize="), std::string::npos);

  ASSERT_EQ(Tarken({"printers", "add", "Desk"}).exit_code, 0);
  const ProgramResult set = Tarken({"-d", "Desk", "options", "set", "PageSize=A4", "Gamma=1.4"});
  EXPECT_EQ(set.exit_code, 2);
  EXPECT_NE(set.err.find("the option record has none, so a local printer takes no PageSize"), std::string::npos)
      << set.err;
  EXPECT_NE(Tarken({"-d", "Desk", "options", "show"}).out.find("Gamma=3 (2.2)"), std::string::npos) << "nothing stored";
  const ProgramResult printed = Tarken({"-d", "Desk", "print", "-o", "PageSize=A4", WriteDocument("desk.ps")});
  EXPECT_EQ(printed.exit_code, 2);
  EXPECT_NE(printed.err.find("print to a queue for it"), std::string::npos) << printed.err;
  EXPECT_EQ(Tarken({"-d", "Desk", "options", "list"}).out.find("PageSize"), std::string::npos);
}

// Once the print server was asked, a broken standard output still ends tarken by SIGPIPE, as it
// ends any program (exit status 141 in a shell); and a command that names a local printer does
// not load the print service library at all.
TEST_F(QueuePrintersTest, ABrokenPipeEndsTarkenAfterTheServerWasAskedAndALocalPrinterLoadsNoLibcups) {
  ASSERT_EQ(Tarken({"printers", "add", "Desk"}).exit_code, 0);
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"-d", kQueue, "ticket"}, {"printers", "list"}, {"-d", kQueue, "options", "list"}}) {
    std::string script =
        "import os, subprocess, sys\nread, write = os.pipe()\nos.close(read)\n"
        "print(subprocess.run(sys.argv[1:], stdout=write).returncode)\n";
    std::vector<std::string> arguments = {"-c", script, TarkenPath(), "--store", store_};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const ProgramResult run = service_.Run("python3", arguments);
    EXPECT_EQ(run.out, "-" + std::to_string(SIGPIPE) + "\n") << command.front() << ": " << run.err;
  }
  // The loader tells every library it loads.
  const auto loads = [&](const std::string& printer) {
    const ProgramResult traced =
        service_.Run("/usr/bin/env", {"LD_DEBUG=files", TarkenPath(), "--store", store_, "-d", printer, "ticket"});
    EXPECT_EQ(traced.exit_code, 0) << traced.err;
    return traced.err.find("libtarken-print-service.so") != std::string::npos;
  };
  EXPECT_TRUE(loads(kQueue));
  EXPECT_FALSE(loads("Desk"));
}

// A print to a queue that is interrupted while its document is on the way cancels its job on the
// server, and the process ends by the signal.
TEST_F(QueuePrintersTest, AnInterruptedPrintCancelsItsJobOnTheServer) {
  for (const char* signal_name : {"INT", "TERM"}) {
    const std::string fifo = folder_.path() + "/document-" + signal_name;
    const std::string script = "set -m\nmkfifo '" + fifo + "'\n'" + TarkenPath() + "' --store '" + store_ +
                               "' print --queue " + kQueue + " - < '" + fifo +
                               "' > /dev/null 2>&1 &\ntarken=$!\nexec 3> '" + fifo +
                               "'\n"
                               "printf '%%!PS-Adobe-3.0\\n%%%%Title: interrupted\\n%%%%EndComments\\n' >&3\n"
                               "for i in $(seq 300); do job=$(lpstat -o " +
                               kQueue + " | sed -n 's/^" + kQueue +
                               "-\\([0-9]*\\) .*/\\1/p')\n"
                               "  [ -n \"$job\" ] && break; sleep 0.05; done\n"
                               "kill -" +
                               signal_name + " $tarken\nwait $tarken\necho \"$job $?\"\n";
    const ProgramResult run = service_.Run("/bin/bash", {"-c", script});
    std::istringstream words(run.out);
    int job = 0;
    int status = 0;
    ASSERT_TRUE(words >> job >> status) << run.out << run.err;
    EXPECT_EQ(status, 128 + (std::string(signal_name) == "INT" ? SIGINT : SIGTERM)) << "ended by the signal";
    EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_CANCELED) << signal_name;
  }
  EXPECT_EQ(service_.ReceivedCount(), 0u);
}

// A document that does not begin as PostScript does goes to a queue as it is, with the record's
// options as job attributes for the server's filter, the password left out with a warning; a
// local printer refuses it with a hint.
TEST_F(QueuePrintersTest, ADocumentThatIsNotPlainPostScriptGoesAsItIsWithTheOptionsAsAttributes) {
  ASSERT_EQ(Tarken({"-d", kQueue, "options", "set", "Gamma=1.4", "Password=-"}, "secret").exit_code, 0);
  // PostScript behind a ^D, as some applications write it: the server recognises it, tarken does not.
  const std::string path = folder_.path() + "/control-d.ps";
  std::ofstream(path, std::ios::binary) << "\x04" << Document("control-d");
  const ProgramResult printed = Tarken({"-d", kQueue, "print", "-o", "ColorModel=Gray", path});
  const int job = RequestId(printed);
  EXPECT_NE(printed.err.find("the account password is left out"), std::string::npos) << printed.err;

  ASSERT_EQ(Tarken({"printers", "add", "Local"}).exit_code, 0);
  const ProgramResult local = Tarken({"-d", "Local", "print", path});
  EXPECT_EQ(local.exit_code, 2);
  EXPECT_NE(local.err.find("print it to a queue of the print service, which converts it"), std::string::npos)
      << local.err;

  // The server's own chain (pstops, cups-filters' converters) reaches the filter only through a
  // description whose filter takes what they produce.
  if (Tarken({"ppd", "--model", "3"}).out.find("*cupsFilter2: \"application/vnd.cups-postscript") ==
      std::string::npos) {
    // The filter stops at the ^D; the server logs the options it was given.
    service_.WaitForJob(job);
    const std::string log = service_.ErrorLog();
    const std::size_t given = log.find("argv[5]=\"");
    ASSERT_NE(given, std::string::npos) << log;
    const std::string options = log.substr(given, log.find('\n', given) - given);
    for (const char* option : {" Gamma=1.4", "ColorModel=Gray", " DocOwner="}) {
      EXPECT_NE(options.find(option), std::string::npos) << option << "\n" << options;
    }
    EXPECT_EQ(options.find("Password"), std::string::npos) << options;
    GTEST_SKIP() << "this build's printer description takes PostScript only, so no converter runs before the filter";
  }
  EXPECT_EQ(service_.WaitForJob(job), IPP_JSTATE_COMPLETED) << service_.ErrorLog();
  const std::string ticket = TicketOf(service_.Received(1)[0]);
  for (const std::string& line :
       std::vector<std::string>{"%%TARKEN: Gamma 2\n", "%%TARKEN: ColorModel Gray\n", "%%TARKEN: Password\n",
                                "%%TARKEN: DocOwner " + UserName() + "\n"}) {
    EXPECT_NE(ticket.find(line), std::string::npos) << line << "\n" << ticket;
  }
}

}  // namespace
