// SPDX-License-Identifier: Apache-2.0
// The account password never stands on a command line, where every user of the machine can read
// it (ps, /proc/PID/cmdline). A command takes it from standard input instead: `Password=-` in
// `options set` and `print -o`, and the text "-" of a sheet's type or paste step. From a terminal
// it is read as one line with echo off, after a prompt on standard error; from anything else the
// whole input is the password, less one line end at its end.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The word that stands for "read it from standard input".
inline constexpr const char* kFromInput = "-";

// Reads the secret as said above. Throws UsageError for an input longer than any text option, and
// std::runtime_error when standard input cannot be read.
std::string ReadSecret(const std::string& prompt);

// For each assignment of the password in `assignments` (NAME=VALUE; names in any case): `-` is
// replaced by the password read from standard input; an empty value, which clears it, is kept;
// any other value is refused with UsageError, with the hint how to give it. Reads standard input
// at most once; `input_taken` says that the command reads standard input for something else, and
// then `Password=-` is refused.
void TakePasswordFromInput(std::vector<std::string>& assignments, bool input_taken = false);

}  // namespace cli
