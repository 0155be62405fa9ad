// SPDX-License-Identifier: Apache-2.0
// Runs a program of the build as a separate process and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
  int exit_code = -1;
  int signal = 0;  // the signal that ended the program, 0 when it exited by itself
  std::string out;
  std::string err;
};

// Runs `program` with the arguments, `input` on its standard input and the test's environment
// (hermetic_environment.h) with the extra variables set over it, and waits for it. With `output_path` (such as
// "/dev/full") its standard output goes there instead of into the result.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {}, const std::map<std::string, std::string>& environment = {},
                         const std::string& output_path = {});

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The tarken command line of this build.
std::string TarkenPath();

// A fresh folder under the temporary folder, removed with everything in it when the object dies.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A program started as RunProgram starts it, with the file `input_path` on its standard input
// (and `output_path`, when given, as its standard output), that runs beside the test until Wait; many may run at once.
// A program never waited for is killed and reaped when the object dies.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input_path = "/dev/null",
                    const std::map<std::string, std::string>& environment = {}, const std::string& output_path = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Ends the program at once, as kill -9 does.
  void Kill();
  // Sends the program the signal.
  void Signal(int number);
  // Waits for the program; the exit code is -1 when it did not exit by itself.
  ProgramResult Wait();

 private:
  TemporaryFolder scratch_;
  int pid_ = -1;
};

}  // namespace test_support
