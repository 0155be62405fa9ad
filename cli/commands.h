// SPDX-License-Identifier: Apache-2.0
// The commands of `tarken`. Each takes the global options and the words after its name, writes its
// output to standard output and returns the exit code; bad input throws UsageError, a failure of
// the store or the host throws StoreError or HostError.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace cli {

int RunTicketCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunOptionsCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunPrintCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunSheetCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunAboutCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunPpdCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunQueueCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunPrintersCommand(const GlobalOptions& options, const std::vector<std::string>& words);
int RunStoreCommand(const GlobalOptions& options, const std::vector<std::string>& words);

}  // namespace cli
