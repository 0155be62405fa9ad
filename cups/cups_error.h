// SPDX-License-Identifier: Apache-2.0
// A failure of the print service or of a request to it; the message names the cause as the server
// gave it.
#pragma once

#include <stdexcept>
#include <string>

namespace tarken::cups {

class CupsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of libcups's last error, for the end of a message.
std::string LastCupsError();

}  // namespace tarken::cups
