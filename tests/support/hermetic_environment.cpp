// SPDX-License-Identifier: Apache-2.0
#include "tests/support/hermetic_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// Handed down to the test processes of a suite that a test runs, so that they share the locks too.
constexpr const char* kSharedTemporaryVariable = "TARKEN_TEST_SHARED_TMPDIR";

struct OwnFolder {
  const char* variable;
  const char* name;
  mode_t mode;
};

// clang-format off
constexpr OwnFolder kOwnFolders[] = {
    {"HOME",            "home",    0755},
    {"XDG_CONFIG_HOME", "config",  0755},
    {"XDG_DATA_HOME",   "data",    0755},
    {"XDG_CACHE_HOME",  "cache",   0755},
    {"XDG_STATE_HOME",  "state",   0755},
    {"XDG_RUNTIME_DIR", "runtime", 0700},   // its owner's alone, as a session's runtime folder is
    {"CUPS_SERVERROOT", "cups",    0755},   // no client.conf, no lpoptions
    {"TMPDIR",          "tmp",     01777},  // programs that a test runs as another user write there too
};
// clang-format on

// What would point a test's programs at the user's printers, store or plug-in, at the system's
// buses, or at a service's own folders.
// clang-format off
constexpr const char* kRemoved[] = {
    "PRINTER", "LPDEST",
    "TARKEN_STORE", "TARKEN_PLUGIN", "TARKEN_PRINT_SERVER_TIMEOUT", "TARKEN_CHAIN_COUNTER_LOG", "TARKEN_STOP_AT",
    "STATE_DIRECTORY", "RUNTIME_DIRECTORY", "SNAP_COMMON",
    "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS",
};
// clang-format on

[[noreturn]] void Fail(const std::string& what, int error) {
  std::fprintf(stderr, "test environment: %s: %s\n", what.c_str(), std::strerror(error));
  std::_Exit(1);
}

class HermeticEnvironment {
 public:
  HermeticEnvironment() : owner_(::getpid()) {
    const char* shared = std::getenv(kSharedTemporaryVariable);
    std::error_code error;
    const fs::path machine_temporary = fs::temp_directory_path(error);
    if (error) Fail("no temporary folder", error.value());
    shared_temporary_ = shared != nullptr && *shared != '\0' ? shared : machine_temporary.string();
    std::string pattern = (machine_temporary / "tarken-suite-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder in " + machine_temporary.string(), errno);
    root_ = pattern;
    // Tests that run programs as another user (or a print server's filters, as lp) reach in.
    ::chmod(root_.c_str(), 0755);
    for (const OwnFolder& folder : kOwnFolders) {
      const std::string path = root_ + "/" + folder.name;
      if (::mkdir(path.c_str(), 0700) != 0 || ::chmod(path.c_str(), folder.mode) != 0)
        Fail("cannot make " + path, errno);
      ::setenv(folder.variable, path.c_str(), 1);
    }
    ::setenv("CUPS_SERVER", (root_ + "/no-print-server").c_str(), 1);
    ::setenv(kSharedTemporaryVariable, shared_temporary_.c_str(), 1);
    for (const char* variable : kRemoved) ::unsetenv(variable);
  }

  ~HermeticEnvironment() {
    // A child forked by a test that ends through exit() must not take its parent's folders along.
    if (::getpid() != owner_) return;
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  HermeticEnvironment(const HermeticEnvironment&) = delete;
  HermeticEnvironment& operator=(const HermeticEnvironment&) = delete;

  const std::string& root() const { return root_; }
  const std::string& shared_temporary() const { return shared_temporary_; }

 private:
  pid_t owner_;
  std::string root_;
  std::string shared_temporary_;
};

HermeticEnvironment& Environment() {
  static HermeticEnvironment environment;
  return environment;
}

// Before every other static object of the program, so that nothing sees the caller's environment.
__attribute__((constructor(101))) void SetUpHermeticEnvironment() { Environment(); }

}  // namespace

const std::string& HermeticRoot() { return Environment().root(); }

const std::string& SharedTemporaryFolder() { return Environment().shared_temporary(); }

}  // namespace test_support
