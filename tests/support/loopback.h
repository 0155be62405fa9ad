// SPDX-License-Identifier: Apache-2.0
// The loopback address and local sockets as the tests' own services use them.
#pragma once

#include <string>

namespace test_support {

// Whether something accepts connections on the port of 127.0.0.1 now.
bool LoopbackPortAccepts(int port);

// Whether something accepts connections on the local (Unix domain) socket at `path` now: its file
// stands from the moment it is bound, a little before its server listens.
bool LocalSocketAccepts(const std::string& path);

}  // namespace test_support
