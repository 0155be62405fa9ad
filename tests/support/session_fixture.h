// SPDX-License-Identifier: Apache-2.0
// A test fixture with the real plug-in loaded and one session open on the recording host, resolved
// for the test's length, so tests can call the plug-in's inner operations on it.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "plugin/oem_session.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/recording_host.h"

namespace test_support {

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = plugin_.BeginSession();
    ASSERT_NE(handle_, 0);
    session_.emplace(handle_);
    recording_host::ClearCalls();
  }
  void TearDown() override {
    session_.reset();
    plugin_.EndSession(handle_);
  }

  OemSession& session() { return *session_->get(); }

  PluginUnderTest plugin_;
  WORD handle_ = 0;
  std::optional<ResolvedSession> session_;
};

}  // namespace test_support
