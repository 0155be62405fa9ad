// SPDX-License-Identifier: Apache-2.0
// The error of bad usage or bad input, which every front end throws for words it refuses.
#pragma once

#include <stdexcept>

namespace frontend {

// Bad usage or bad input: the program exits with 2 on the command line (1 in the print service's
// filter) and the message (frontend/failure_report.h).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace frontend
