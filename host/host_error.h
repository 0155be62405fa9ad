// A failure of the host outside its store: the plug-in does not load, refuses the handshake or the
// session. The message names the cause.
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

}  // namespace tarken::host
