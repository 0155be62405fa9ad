// SPDX-License-Identifier: Apache-2.0
#include "tests/support/plugin_under_test.h"

#include <gtest/gtest.h>

#include "abi/oem_exports.h"
#include "tests/support/recording_host.h"

namespace test_support {

// Loads the plug-in and the recording host as two libraries, then reaches the plug-in only through
// exports looked up by name. Construction also clears the host's log, keys and answers, so a test
// sets its answers after building this object.
std::string PluginPath(int model) {
  const std::string file = model == 0 ? "libtarken-oem.so" : "libtarken-oem-m" + std::to_string(model) + ".so";
  return std::string(TARKEN_LIBRARY_DIR) + "/" + file;
}

PluginUnderTest::PluginUnderTest(int model)
    : plugin_(LoadLibrary(PluginPath(model).c_str())), host_(LoadLibrary(recording_host::LibraryPath().c_str())) {
  recording_host::Reset();
  // Handles up to 32 are LoadLibrary's error codes, not modules. EXPECT only records the failure,
  // so construction still completes.
  EXPECT_GT(plugin_, 32) << "the plug-in did not load from " << PluginPath(model);
  EXPECT_GT(host_, 32) << "the recording host did not load";
}

PluginUnderTest::~PluginUnderTest() {
  // Releases in the reverse of the load order. Open sessions are not ended here; the test calls
  // EndSession itself beforehand.
  FreeLibrary(host_);
  FreeLibrary(plugin_);
}

FARPROC PluginUnderTest::RequireExport(const char* name) const {
  const FARPROC address = GetProcAddress(plugin_, name);
  EXPECT_NE(address, nullptr) << "the plug-in does not export " << name;
  return address;
}

WORD PluginUnderTest::BeginSession(HMODULE host_module) const {
  return Export<decltype(&OEMBEGINSESSION)>("OEMBEGINSESSION")(kRecordingHostContext, host_module, "first host text",
                                                               "second", 0, 0, 0x77);
}

void PluginUnderTest::EndSession(WORD session) const { Export<decltype(&OEMENDSESSION)>("OEMENDSESSION")(session); }

}  // namespace test_support
