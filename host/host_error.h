// SPDX-License-Identifier: Apache-2.0
// A failure of the host outside its store: the plug-in does not load, refuses the handshake or the
// session. The message names the cause.
//
// InvalidRequest is the kind of HostError that the caller's input caused (a printer name already
// used, a model outside 1 to 11, a printer that is not installed): nothing was changed, and a front
// end answers it as bad input.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/types.h"

namespace tarken::host {

class TARKEN_API HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message);
  ~HostError() override;
};

class TARKEN_API InvalidRequest : public HostError {
 public:
  explicit InvalidRequest(const std::string& message);
  ~InvalidRequest() override;
};

// The request named a printer that the store does not hold.
class TARKEN_API PrinterNotInstalled : public InvalidRequest {
 public:
  explicit PrinterNotInstalled(const std::string& printer);
  ~PrinterNotInstalled() override;
};

}  // namespace tarken::host
