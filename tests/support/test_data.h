// SPDX-License-Identifier: Apache-2.0
// Files of tests/data, shared by the tests of several layers.
#pragma once

#include <string>

namespace test_support {

// The whole file tests/data/<name>, byte for byte; fails the test when it cannot be read.
std::string ReadTestData(const std::string& name);

}  // namespace test_support
