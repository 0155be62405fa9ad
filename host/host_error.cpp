#include "host/host_error.h"

namespace tarken::host {

HostError::HostError(const std::string& message) : std::runtime_error(message) {}

HostError::~HostError() = default;

}  // namespace tarken::host
