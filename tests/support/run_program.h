// Runs a program of the build as a separate process and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProgramResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `program` with the arguments, `input` on its standard input and the extra environment
// variables (the caller's $PRINTER is not passed on), and waits for it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {},
                         const std::map<std::string, std::string>& environment = {});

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

}  // namespace test_support
