// SPDX-License-Identifier: Apache-2.0
// The real plug-in library loaded through the platform, with a session opened on the recording
// host, for tests that drive the plug-in through its exports.
#pragma once

#include <string>

#include "platform/module.h"
#include "platform/types.h"

namespace test_support {

inline constexpr WORD kRecordingHostContext = 0x5A17;

// libtarken-oem.so, the build's own model; or, for a model from 1 to 11, that model's library.
std::string PluginPath(int model = 0);

class PluginUnderTest {
 public:
  explicit PluginUnderTest(int model = 0);
  ~PluginUnderTest();
  PluginUnderTest(const PluginUnderTest&) = delete;
  PluginUnderTest& operator=(const PluginUnderTest&) = delete;

  HMODULE module() const { return plugin_; }
  HMODULE host_module() const { return host_; }

  // The export of that name, as its real type; fails the test when it is missing.
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(RequireExport(name));
  }

  // Opens a session on the recording host; 0 when the plug-in refuses.
  WORD BeginSession(HMODULE host_module) const;
  WORD BeginSession() const { return BeginSession(host_); }
  void EndSession(WORD session) const;

 private:
  FARPROC RequireExport(const char* name) const;

  HMODULE plugin_;
  HMODULE host_;
};

}  // namespace test_support
