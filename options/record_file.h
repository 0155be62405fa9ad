// SPDX-License-Identifier: Apache-2.0
// Reading a whole option record from a file or a pipe, as `options import` takes it.
#pragma once

#include <string>

#include "options/job_options.h"

namespace options {

// Reads the record from the descriptor. At most one byte more than a record is read, so a source
// that is longer than 280 bytes (or endless, like /dev/zero) is refused at once, without reading it
// all. Throws OptionError when the source does not hold exactly 280 bytes ("`source` holds 12
// bytes" / "more than 280 bytes"), std::system_error when it cannot be read.
JobOptions ReadRecord(int fd, const std::string& source);

}  // namespace options
