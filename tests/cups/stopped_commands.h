// SPDX-License-Identifier: Apache-2.0
// Commands stopped at a point of a queue's publication ($TARKEN_STOP_AT, printers/stop_points.h),
// for the tests of interleavings and kills: a bash script that starts tarken in the background,
// waits until it has stopped itself at the point, runs what happens meanwhile, then kills it or
// lets it go on, and prints "killed", or "status N" with tarken's exit status, on standard output
// (after "never stopped at POINT" or "did not end" when it went otherwise), and tarken's standard
// error on its own.
#pragma once

#include <string>
#include <vector>

namespace cups_test {

// The word in single quotes, for a shell.
std::string ShellQuoted(const std::string& word);

// bash's arguments for the script (above): `meanwhile` is shell text run while tarken is stopped;
// `then` is the signal it gets after that, "KILL" or "CONT"; tarken reads its standard input from
// `input_path`.
std::vector<std::string> StoppedAtArguments(const std::string& tarken, const std::string& store,
                                            const std::string& point, const std::vector<std::string>& arguments,
                                            const std::string& meanwhile, const std::string& then,
                                            const std::string& input_path = "/dev/null");

}  // namespace cups_test
