// SPDX-License-Identifier: Apache-2.0
// The loopback address as the tests' own services use it.
#pragma once

namespace test_support {

// Whether something accepts connections on the port of 127.0.0.1 now.
bool LoopbackPortAccepts(int port);

}  // namespace test_support
