// The command line's shared pieces: its global options, its errors and its exit codes.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

// Bad usage or bad input: the command exits with 2 and the message.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GlobalOptions {
  std::string store_path;
  std::string printer;
};

// The words after the program's name: global options first, then the command and its words.
struct Invocation {
  GlobalOptions options;
  std::vector<std::string> words;
};

// Reads --store PATH and --printer NAME (also as --store=PATH) before the command; throws UsageError.
// Without --printer the printer is $PRINTER when set and not empty, else the default printer.
Invocation ParseInvocation(int argc, char** argv);

// Whether the words ask for help.
bool AsksForHelp(const std::vector<std::string>& words);

}  // namespace cli
