// SPDX-License-Identifier: Apache-2.0
#include "host/host_error.h"

namespace tarken::host {

HostError::HostError(const std::string& message) : std::runtime_error(message) {}

// As the class's first virtual function not defined inline, the destructor makes its vtable and
// type information be emitted with this file.
HostError::~HostError() = default;

InvalidRequest::InvalidRequest(const std::string& message) : HostError(message) {}

InvalidRequest::~InvalidRequest() = default;

// The name goes in unaltered: "lp" gives "no printer named 'lp'".
PrinterNotInstalled::PrinterNotInstalled(const std::string& printer)
    : InvalidRequest("no printer named '" + printer + "'") {}

PrinterNotInstalled::~PrinterNotInstalled() = default;

}  // namespace tarken::host
