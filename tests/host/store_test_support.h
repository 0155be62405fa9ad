// SPDX-License-Identifier: Apache-2.0
// Helpers for the settings store's tests: a scratch folder per test, child processes that act as
// other users of the store, and the SQLite shell as a foreign client that can hold the write lock.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/printer.h"
#include "host/settings_store.h"

namespace tarken::host::testing {

inline constexpr uint16_t kFirstSlot = 4305;
inline constexpr uint16_t kSlotCount = 70;

// The 70 option slots as one commit of generation n writes them: slot i holds n * 1000 + i.
inline std::map<uint16_t, uint32_t> WholeRecord(uint32_t generation) {
  std::map<uint16_t, uint32_t> record;
  for (uint16_t i = 0; i < kSlotCount; ++i) record[static_cast<uint16_t>(kFirstSlot + i)] = generation * 1000 + i;
  return record;
}

// The option slots that the store holds for the printer; slots never written are absent.
inline std::map<uint16_t, uint32_t> ReadRecord(SettingsStore& store, const std::string& printer) {
  StoredValues record = store.ReadValues(printer).values;
  std::erase_if(record,
                [](const auto& entry) { return entry.first < kFirstSlot || entry.first >= kFirstSlot + kSlotCount; });
  return record;
}

// Installs the printer for the copier model, as `tarken printers add` does, and returns its name, so
// that a fixture can install the printer it opens.
inline std::string AddPrinter(SettingsStore& store, const std::string& name, int model = 10) {
  Printer::Add(store, name, model);
  return name;
}

// The one value committed under the key, nothing when it was never written.
inline std::optional<uint32_t> ValueOf(SettingsStore& store, const std::string& printer, uint16_t key) {
  const StoredValues values = store.ReadValues(printer).values;
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds when the test ends.
class TestFolder {
 public:
  TestFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/tarken-store-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `body` in a forked child that never returns into the test framework: it exits 0 when the
// body returns and 1 (with the error on standard error) when it throws.
template <typename Body>
pid_t StartChild(Body body) {
  const pid_t child = fork();
  if (child != 0) return child;
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "child %d: %s\n", getpid(), error.what());
    _exit(1);
  }
  _exit(0);
}

// The child's exit code, or -1 when it did not exit normally.
inline int WaitForExit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The SQLite command-line shell run on a store file with commands on its standard input; tests that
// need it skip when it is not installed.
class SqliteShell {
 public:
  static bool Available() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

  explicit SqliteShell(const std::string& database) {
    int to_shell[2];
    int from_shell[2];
    if (pipe(to_shell) != 0 || pipe(from_shell) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      dup2(to_shell[0], STDIN_FILENO);
      dup2(from_shell[1], STDOUT_FILENO);
      close(to_shell[1]);
      close(from_shell[0]);
      execlp("sqlite3", "sqlite3", "-batch", database.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_shell[0]);
    close(from_shell[1]);
    input_ = to_shell[1];
    output_ = from_shell[0];
  }
  ~SqliteShell() { Finish(); }
  SqliteShell(const SqliteShell&) = delete;
  SqliteShell& operator=(const SqliteShell&) = delete;

  void Send(const std::string& commands) {
    if (write(input_, commands.data(), commands.size()) != static_cast<ssize_t>(commands.size())) {
      ADD_FAILURE() << "could not write to the sqlite3 shell";
    }
  }

  // Sends the commands, then waits until the shell has run them: `.shell echo` writes straight to
  // the pipe, past the shell's own output buffer.
  void Run(const std::string& commands) {
    Send(commands + "\n.shell echo done\n");
    std::string seen;
    char byte = 0;
    while (seen.find("done\n") == std::string::npos && read(output_, &byte, 1) == 1) seen += byte;
    EXPECT_NE(seen.find("done\n"), std::string::npos) << "the sqlite3 shell stopped: " << seen;
  }

  // Ends the shell's input and returns its exit code.
  int Finish() {
    if (child_ <= 0) return -1;
    close(input_);
    close(output_);
    const int code = WaitForExit(child_);
    child_ = -1;
    return code;
  }

 private:
  pid_t child_ = -1;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace tarken::host::testing
