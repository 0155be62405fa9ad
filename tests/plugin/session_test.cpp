// SPDX-License-Identifier: Apache-2.0
// The library's handshake, the session's opening and closing, and the exports that do no work,
// driven through the real plug-in library on the recording host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "abi/oem_exports.h"
#include "platform/global_memory.h"
#include "plugin/oem_session.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/recording_host.h"

namespace {

using test_support::MessageBoxRecorder;
using test_support::PluginUnderTest;
using test_support::ShownMessageBox;

// Loads the plug-in library and calls its exports as a host would, checking return values, output
// variables, recorded host calls and message boxes. Opening a session requires a valid host module
// with its full set of callbacks, and yields a handle that resolves until the session is ended.
// Counts of live global memory blocks before and after show that refused, partly allocated and
// closed sessions give their memory back. The last tests call exports that need no session.
TEST(Handshake, AcceptsOnlyInterfaceVersion1040) {
  PluginUnderTest plugin;
  const auto handshake = plugin.Export<decltype(&OEMINITDLL)>("OEMINITDLL");
  struct Case {
    DWORD offered;
    WORD result;
    DWORD version_after;
    DWORD value_after;
  };
  // The third offer, 0x00010410, has 1040 in its low 16 bits, so its refusal shows that the full
  // 32-bit value is compared. A refusal leaves both variables as the caller set them, here 7 for
  // the value.
  for (const Case& c :
       {Case{1040, 1, 1040, 256}, Case{1041, 0, 1041, 7}, Case{0x00010410, 0, 0x00010410, 7}, Case{0, 0, 0, 7}}) {
    DWORD version = c.offered;
    DWORD value = 7;
    EXPECT_EQ(handshake(0, 0, &version, &value), c.result) << c.offered;
    EXPECT_EQ(version, c.version_after);
    EXPECT_EQ(value, c.value_after);
  }
}

TEST(Session, OpensOnlyWithAValidHostModule) {
  PluginUnderTest plugin;
  // In 16-bit Windows, small numbers in place of a module handle are error codes. 32 tests the
  // edge of that range and is refused just as 0 is.
  EXPECT_EQ(plugin.BeginSession(32), 0);
  EXPECT_EQ(plugin.BeginSession(0), 0);
  const WORD session = plugin.BeginSession();
  EXPECT_NE(session, 0);
  plugin.EndSession(session);
}

TEST(Session, RefusesAHostThatLacksAnyOfTheCallbacks) {
  PluginUnderTest plugin;
  const auto all = recording_host::Exports();
  ASSERT_EQ(all.size(), 18u);
  const std::size_t blocks_before = platform::testing::LiveGlobalBlocks();
  // Each round removes a single callback from a fresh copy of the table, so a missing check for
  // one of the 18 would be reported by name.
  for (std::size_t missing = 0; missing < all.size(); ++missing) {
    auto exports = all;
    exports.erase(exports.begin() + static_cast<std::ptrdiff_t>(missing));
    const HMODULE host = platform::testing::CreateTableModule(exports);
    // A handle of 32 or less would be refused for its value, and the round would then prove
    // nothing about the missing callback.
    ASSERT_GT(host, 32);
    EXPECT_EQ(plugin.BeginSession(host), 0) << "without " << all[missing].first;
    FreeLibrary(host);
  }
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before) << "a refused session leaked";

  // The control case: a full table built the same way does open a session, so the refusals above
  // come from the removed entry. The session is ended before its host module is freed.
  const HMODULE complete = platform::testing::CreateTableModule(all);
  const WORD session = plugin.BeginSession(complete);
  EXPECT_NE(session, 0);
  plugin.EndSession(session);
  FreeLibrary(complete);
}

TEST(Session, KeepsTheHostsValuesAndCutsItsTexts) {
  PluginUnderTest plugin;
  recording_host::Keys()[4000] = 0x10003;  // only the low 16 bits count
  recording_host::Keys()[4001] = 5;
  // Longer than the session keeps: of the 60 characters 49 remain, followed by a terminator. The
  // second text is passed as null and must read back as an empty string.
  const std::string long_text(60, 'x');
  const WORD handle = plugin.Export<decltype(&OEMBEGINSESSION)>("OEMBEGINSESSION")(
      0x1234, plugin.host_module(), long_text.c_str(), nullptr, 0, 0, 0xBEEF);
  ASSERT_NE(handle, 0);
  {
    // The inner scope ends this object before EndSession releases the block it gives access to.
    ResolvedSession session(handle);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->HostContext, 0x1234);
    EXPECT_EQ(session->HostModule, plugin.host_module());
    EXPECT_EQ(session->HostWord, 0xBEEF);
    EXPECT_EQ(std::string(session->FirstHostText), std::string(49, 'x'));
    EXPECT_EQ(std::string(session->SecondHostText), "");
    EXPECT_EQ(session->KeywordCountA, 3);
    EXPECT_EQ(session->KeywordCountB, 5);
    // The counts 3 and 5 make eight keywords, which works out at eight bytes for each.
    EXPECT_EQ(GlobalSize(session->OptionArray), 64u);
    EXPECT_NE(session->TicketBuffer, nullptr);
    // The low byte of GlobalFlags is the lock count. The one lock held keeps the TicketBuffer
    // pointer valid while the session is open.
    EXPECT_EQ(GlobalFlags(session->TicketBufferHandle), 1u) << "the ticket buffer stays locked";
  }
  // Opening reads the two keyword counts in this order, and passes the host's own context value,
  // 0x1234, along with each call.
  const std::vector<recording_host::Call> expected = {{"DRVGetDword", {4000, 1}, 0x1234},
                                                      {"DRVGetDword", {4001, 1}, 0x1234}};
  EXPECT_EQ(recording_host::Calls(), expected);
  plugin.EndSession(handle);
}

TEST(Session, KeywordCountsTooLargeForTheCountLeaveNoOptionArray) {
  PluginUnderTest plugin;
  // The two counts add up to 131070, which does not fit in 16 bits. The session must still open,
  // with handle 0 in place of the array.
  recording_host::Keys()[4000] = 0xFFFF;
  recording_host::Keys()[4001] = 0xFFFF;
  const WORD handle = plugin.BeginSession();
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ResolvedSession(handle)->OptionArray, 0);
  plugin.EndSession(handle);
}

TEST(Session, AllocationFailures) {
  PluginUnderTest plugin;
  const std::size_t blocks_before = platform::testing::LiveGlobalBlocks();

  // No session block: no session.
  platform::testing::FailNextGlobalAllocs(1);
  EXPECT_EQ(plugin.BeginSession(), 0);
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before);

  // No ticket buffer: the session opens without one.
  platform::testing::FailNextGlobalAllocs(1, 1);
  WORD handle = plugin.BeginSession();
  ASSERT_NE(handle, 0);
  // Each temporary object ends with its statement, so none is still holding the session when
  // EndSession runs.
  EXPECT_EQ(ResolvedSession(handle)->TicketBuffer, nullptr);
  EXPECT_EQ(ResolvedSession(handle)->TicketBufferHandle, 0);
  plugin.EndSession(handle);

  // No option array: the session opens with handle 0 for it.
  platform::testing::FailNextGlobalAllocs(1, 2);
  handle = plugin.BeginSession();
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ResolvedSession(handle)->OptionArray, 0);
  EXPECT_NE(ResolvedSession(handle)->TicketBuffer, nullptr);
  plugin.EndSession(handle);
  // The count also covers the sessions that lacked a block: ending them had to release the
  // remaining two.
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before);
}

TEST(Session, EndFreesAllThreeBlocksAndTheHandleStopsResolving) {
  PluginUnderTest plugin;
  const std::size_t blocks_before = platform::testing::LiveGlobalBlocks();
  const WORD handle = plugin.BeginSession();
  ASSERT_NE(handle, 0);
  // The three are the session block, the ticket buffer and the option array.
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before + 3);
  plugin.EndSession(0);
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before + 3);
  plugin.EndSession(handle);
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before);
  EXPECT_FALSE(ResolvedSession(handle));
  plugin.EndSession(handle);  // a stale handle does nothing
}

TEST(StickySize, AnswersTheRecordsSizeAndComplainsWhenTheHostOffersLess) {
  PluginUnderTest plugin;
  const auto sticky_size = plugin.Export<decltype(&OEMGETDOCSTICKYSIZE)>("OEMGETDOCSTICKYSIZE");
  struct Case {
    WORD offered;
    WORD answer;
    bool complains;
  };
  // The answer is the offered size, capped at 70, plus 4: 200 gives 74, 69 gives 73 and 0 gives 4.
  // The complaint appears below 70, so 70 itself passes quietly.
  for (const Case& c : {Case{70, 74, false}, Case{200, 74, false}, Case{69, 73, true}, Case{0, 4, true}}) {
    // Created anew for each case, so boxes shown in an earlier one do not count.
    MessageBoxRecorder boxes;
    EXPECT_EQ(sticky_size(c.offered), c.answer) << c.offered;
    const std::vector<ShownMessageBox> expected =
        c.complains ? std::vector<ShownMessageBox>{{0, "Doc sticky too big", "StickySize", MB_OK}}
                    : std::vector<ShownMessageBox>{};
    EXPECT_EQ(boxes.shown, expected) << c.offered;
  }
}

TEST(EntryPointsWithoutWork, AnswerWithoutTouchingASession) {
  PluginUnderTest plugin;
  // No session is opened in this test, so the arguments are arbitrary and the answers cannot
  // depend on them.
  EXPECT_EQ(plugin.Export<decltype(&OEMSTARTDOC)>("OEMSTARTDOC")(0xFFFFFFFF, 1), 1);
  EXPECT_EQ(plugin.Export<decltype(&OEMENDDOC)>("OEMENDDOC")(0xFFFF), 1);
  EXPECT_EQ(plugin.Export<decltype(&OEMDEVINSTALL)>("OEMDEVINSTALL")(1, 2, 3, 4), 1);
  EXPECT_EQ(plugin.Export<decltype(&WEP)>("WEP")(0), 1);
  plugin.Export<decltype(&OEMABORTDOC)>("OEMABORTDOC")(1);
  plugin.Export<decltype(&OEMCHANGEDRIVERPS)>("OEMCHANGEDRIVERPS")(1, 2, 3, 4);
  plugin.Export<decltype(&OEMTERMDLL)>("OEMTERMDLL")();

  char host_text[] = "untouched";
  char* block = host_text;
  WORD length = 99;
  EXPECT_EQ(plugin.Export<decltype(&OEMINSERTPSAFTER)>("OEMINSERTPSAFTER")(1, 20, &block, &length), 0);
  // Compares addresses, not text: the export must leave the host's pointer as it was. The length
  // starts at 99, which is not the length of the text, so a recomputed value would show.
  EXPECT_EQ(block, host_text);
  EXPECT_EQ(length, 99);
  EXPECT_TRUE(recording_host::Calls().empty());
}

}  // namespace
