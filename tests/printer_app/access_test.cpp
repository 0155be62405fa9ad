// SPDX-License-Identifier: Apache-2.0
// Who may administer the printer application: its control socket is its own user's, and over TCP
// every change needs an administrator's login through PAM, from the server's own pages; anyone may
// print. File devices write only inside the folder that the administrator names.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/printer_app/printer_app_service.h"

namespace printer_app_test {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramResult;
using ::testing::HasSubstr;

constexpr const char* kOtherUser = "nobody";

std::string OtherLogin() { return std::string(kOtherUser) + ":any-password"; }

// An ipptool test of one printer operation that expects `status`; `group` adds attribute lines.
std::string PrinterOperation(const std::string& operation, const std::string& status, const std::string& group = "") {
  return "{\n\tNAME \"" + operation + "\"\n\tOPERATION " + operation +
         "\n\tGROUP operation-attributes-tag\n\tATTR charset attributes-charset utf-8\n\tATTR language "
         "attributes-natural-language en\n\tATTR uri printer-uri $uri\n\tATTR name requesting-user-name $user\n" +
         group + "\tSTATUS " + status + "\n}\n";
}

// curl's HTTP status for a request to the server: "-" for none.
std::string HttpStatus(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-s", "-o", "/dev/null", "-w", "%{http_code}"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return test_support::RunProgram("/usr/bin/curl", words, {}).out;
}

class PrinterAppAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.AddPrinter(kPrinter, kModel); }
  bool Expect(const std::string& test, const std::string& login) {
    const std::string path = app_.folder() + "/access.test";
    std::ofstream(path) << test;
    const ProgramResult run = app_.Ipptool(kPrinter, {path}, login);
    last_ = run.out + run.err;
    return run.exit_code == 0;
  }

  PrinterAppService app_;
  std::string last_;
};

// Only the server's user (and root) reaches the control socket: its folder is 0700 and the socket
// 0600, and another user's connect is refused.
TEST_F(PrinterAppAccessTest, TheControlSocketIsTheServersUsersAlone) {
  const std::string folder = app_.folder() + "/run", socket = folder + "/tarken-printer-app.sock";
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700U);
  ASSERT_EQ(::stat(socket.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  if (::geteuid() != 0) GTEST_SKIP() << "another user's connection needs root to make";
  const passwd* other = ::getpwnam(kOtherUser);
  ASSERT_NE(other, nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(other->pw_gid) != 0 || ::setuid(other->pw_uid) != 0) _exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EACCES;
    _exit(refused ? 0 : 1);
  }
  int exit_status = 0;
  ASSERT_EQ(::waitpid(child, &exit_status, 0), child);
  EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0) << "another user reached the socket";
}

// Over TCP, changing, pausing, disabling and deleting need an administrator's login: none is 401,
// another user's 403, the server's own user passes; PAM's refusal of the password is 401. Printing
// needs none.
TEST_F(PrinterAppAccessTest, AdministrationOverTcpNeedsAnAdministratorsLogin) {
  const std::string set_default = "\tGROUP printer-attributes-tag\n\tATTR keyword press-profile-default custom-1\n";
  struct Operation {
    const char* name;
    std::string group;
  };
  const Operation operations[] = {{"Set-Printer-Attributes", set_default},
                                  {"Pause-Printer", ""},
                                  {"Resume-Printer", ""},
                                  {"Disable-Printer", ""},
                                  {"Enable-Printer", ""}};
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    // A refusal is HTTP's (401, 403), which ipptool shows as the status of a request that failed.
    EXPECT_FALSE(Expect(PrinterOperation(operation.name, "successful-ok", operation.group), ""));
    EXPECT_THAT(last_, HasSubstr("status-code = client-error-not-authenticated"));
    EXPECT_FALSE(Expect(PrinterOperation(operation.name, "successful-ok", operation.group), OtherLogin()));
    EXPECT_THAT(last_, HasSubstr("status-code = client-error-forbidden"));
    EXPECT_TRUE(Expect(PrinterOperation(operation.name, "successful-ok", operation.group), Administrator()))
        << last_ << app_.Log();
  }
  const ProgramResult printed = app_.Ipptool(
      kPrinter, {"-f", Example("letter.ps"), "-d", "jobname=anyone", TestFile("print-plain.test")}, OtherLogin());
  EXPECT_EQ(printed.exit_code, 0) << printed.out;

  // PAM refuses the password: even the server's own user is not let in.
  std::ofstream(app_.PamService()) << "auth required pam_deny.so\naccount required pam_deny.so\n";
  EXPECT_FALSE(Expect(PrinterOperation("Pause-Printer", "successful-ok"), Administrator()));
  EXPECT_THAT(last_, HasSubstr("status-code = client-error-not-authenticated"));
  EXPECT_THAT(app_.Log(), ::testing::Not(HasSubstr("any-password")));
}

// The web pages that change something want an administrator's login too, and a form posted from
// another site is refused whoever sends it. The Add Printer page works without Avahi or D-Bus.
TEST_F(PrinterAppAccessTest, WebFormsNeedALoginAndTheServersOwnOrigin) {
  const std::string page = app_.WebUrl("/copier/printing");
  EXPECT_EQ(HttpStatus({"-d", "press-profile=custom-1", page}), "401");
  EXPECT_EQ(HttpStatus({"-u", OtherLogin(), "-d", "press-profile=custom-1", page}), "403");
  EXPECT_EQ(HttpStatus({"-u", Administrator(), "-H", "Origin: http://elsewhere.example", "-d", "press-profile=custom-1",
                        page}),
            "403");
  EXPECT_EQ(HttpStatus({"-u", Administrator(), "-H", "Origin: http://localhost:" + std::to_string(app_.port()),
                        app_.WebUrl("/addprinter")}),
            "200");

  // A bad value is refused with the field's choices, and nothing of the form is stored: the next
  // job's ticket is the one before.
  std::size_t received = 0;
  const auto print = [&](const char* name) {
    EXPECT_EQ(app_.Ipptool(kPrinter, {"-f", Example("letter.ps"), "-d", std::string("jobname=") + name,
                                      TestFile("print-plain.test")})
                  .exit_code,
              0);
    return TicketLines(app_.Sink(kPrinter).Received(++received).back());
  };
  const std::vector<std::string> before = print("before");
  const std::string defaults = test_support::RunProgram("/usr/bin/curl", {"-s", "-u", Administrator(), page}, {}).out;
  std::smatch page_token;
  ASSERT_TRUE(std::regex_search(defaults, page_token, std::regex("name=\"session\" value=\"([0-9a-f]+)\"")));
  const std::string refused =
      test_support::RunProgram("/usr/bin/curl",
                               {"-s", "-u", Administrator(), "--data-urlencode", "session=" + page_token[1].str(),
                                "--data-urlencode", "gamma=2", "--data-urlencode", "press-profile=sepia", page},
                               {})
          .out;
  EXPECT_THAT(refused, HasSubstr("press-profile takes swop, euroscale"));
  EXPECT_THAT(refused, HasSubstr("Nothing was saved."));
  EXPECT_EQ(print("after"), before);

  // Adding a printer through the page's own form, with its token.
  const std::string form =
      test_support::RunProgram("/usr/bin/curl", {"-s", "-u", Administrator(), app_.WebUrl("/addprinter")}, {}).out;
  std::smatch token;
  ASSERT_TRUE(std::regex_search(form, token, std::regex("name=\"session\" value=\"([0-9a-f]+)\""))) << form;
  JobSink sink;
  const std::string added =
      HttpStatus({"-u", Administrator(), "-H", "Origin: http://localhost:" + std::to_string(app_.port()),
                  "--data-urlencode", "session=" + token[1].str(), "--data-urlencode", "printer_name=webcopier",
                  "--data-urlencode", "driver_name=tarken-copier-10", "--data-urlencode", "device_uri=socket",
                  "--data-urlencode", "hostname=127.0.0.1:" + std::to_string(sink.port()), app_.WebUrl("/addprinter")});
  EXPECT_THAT(added, ::testing::AnyOf("200", "302", "303")) << app_.Log();
  const ProgramResult printed =
      app_.Ipptool("webcopier", {"-f", Example("letter.ps"), "-d", "jobname=from-web", TestFile("print-plain.test")});
  EXPECT_EQ(printed.exit_code, 0) << printed.out << app_.Log();
  EXPECT_EQ(sink.Received(1).size(), 1U);
}

// A file device writes only inside the folder the administrator names; without one there is none.
TEST(PrinterAppFileDeviceTest, FileDevicesWriteOnlyInsideTheNamedFolder) {
  test_support::TemporaryFolder outputs;
  fs::create_directories(outputs.path() + "/jobs");
  PrinterAppService app({"file-device-folder=" + outputs.path()});
  ASSERT_EQ(app.TryAddPrinter("inside", kModel, "file://" + outputs.path() + "/jobs").exit_code, 0) << app.Log();
  const ProgramResult printed =
      app.Ipptool("inside", {"-f", Example("letter.ps"), "-d", "jobname=to-file", TestFile("print-plain.test")});
  ASSERT_EQ(printed.exit_code, 0) << printed.out << app.Log();
  EXPECT_TRUE(fs::exists(outputs.path() + "/jobs/p1-j1.ps"));
  // The folder itself may be the device too.
  EXPECT_EQ(app.TryAddPrinter("folder", kModel, "file://" + outputs.path()).exit_code, 0) << app.Log();
  // Writable folders outside it, named straight and through "..".
  for (const std::string& uri : {std::string("file:///tmp"), "file://" + outputs.path() + "/jobs/../.."}) {
    SCOPED_TRACE(uri);
    EXPECT_NE(app.TryAddPrinter("outside", kModel, uri).exit_code, 0);
  }
  EXPECT_THAT(app.Log(), HasSubstr("lies outside the folder"));

  PrinterAppService without;
  EXPECT_NE(without.TryAddPrinter("file", kModel, "file://" + outputs.path() + "/jobs").exit_code, 0);
  EXPECT_THAT(without.Log(), HasSubstr("file:// devices are off"));
}

// `drivers` lists the eleven copiers without starting a server or making its folders.
TEST(PrinterAppDriversTest, DriversAreListedWithoutAServer) {
  test_support::TemporaryFolder folder;
  const ProgramResult listed = test_support::RunProgram(
      PrinterAppPath(), {"drivers"}, {},
      {{"HOME", folder.path()}, {"RUNTIME_DIRECTORY", folder.path() + "/run"}, {"XDG_STATE_HOME", folder.path()}});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_THAT(listed.out, HasSubstr("tarken-copier-1 \""));
  EXPECT_THAT(listed.out, HasSubstr("tarken-copier-11 \""));
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 11);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace printer_app_test
