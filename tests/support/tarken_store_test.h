// SPDX-License-Identifier: Apache-2.0
// The fixture of the command line's tests: a fresh folder with a settings store of its own, and the
// build's `tarken` run on that store. The store lies in a folder of its own, so that what tarken
// keeps beside it (the spool folders, the log) is found in one place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace test_support {

class TarkenStoreTest : public ::testing::Test {
 protected:
  // Runs tarken with `--store` and the arguments, as RunProgram runs a program.
  ProgramResult Tarken(std::vector<std::string> arguments, const std::string& input = {},
                       const std::map<std::string, std::string>& environment = {},
                       const std::string& output_path = {}) const {
    arguments.insert(arguments.begin(), {"--store", store_});
    return RunProgram(TarkenPath(), arguments, input, environment, output_path);
  }

  TemporaryFolder folder_;
  std::filesystem::path root_ = folder_.path();
  std::string store_ = (root_ / "store" / "settings.db").string();
};

}  // namespace test_support
