// SPDX-License-Identifier: Apache-2.0
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace test_support {

// Reads a file of the source tree's tests/data in binary mode, so line ends survive; an unreadable
// file records a non-fatal failure and yields an empty string.
std::string ReadTestData(const std::string& name) {
  const std::string path = std::string(TARKEN_SOURCE_DIR) + "/tests/data/" + name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace test_support
