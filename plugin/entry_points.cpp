// SPDX-License-Identifier: Apache-2.0
// The library, handshake and session exports, and the entry points that answer without work.
#include "abi/oem_exports.h"

#include "platform/message_box.h"
#include "plugin/oem_session.h"

namespace {

// Answers the host's calls around a document. The handshake accepts a single interface version,
// sessions are handed on to BeginSession and EndSession, and the settings size is worked out here;
// the remaining calls return a fixed value or do nothing.
constexpr DWORD kPluginValue = 256;
constexpr WORD kStickySlots = 70;
constexpr WORD kHostStickyWords = 4;

}  // namespace

WORD WEP(WORD) { return 1; }

WORD OEMINITDLL(DWORD, DWORD, DWORD* interface_version, DWORD* plugin_value) {
  // The pointers are tested before the version is read through one of them. A refusal returns 0
  // and writes nothing.
  if (interface_version == nullptr || plugin_value == nullptr || *interface_version != kInterfaceVersion) {
    return 0;
  }
  *interface_version = kInterfaceVersion;
  *plugin_value = kPluginValue;
  return 1;
}

void OEMTERMDLL() {}

WORD OEMBEGINSESSION(WORD host_context, HMODULE host_module, const char* first_text, const char* second_text, DWORD,
                     DWORD, WORD host_word) {
  return BeginSession(host_context, host_module, first_text, second_text, host_word);
}

void OEMENDSESSION(WORD session) { EndSession(session); }

WORD OEMDEVINSTALL(DWORD, DWORD, DWORD, DWORD) { return 1; }

WORD OEMSTARTDOC(DWORD, DWORD) { return 1; }

WORD OEMENDDOC(WORD) { return 1; }

void OEMABORTDOC(WORD) {}

void OEMCHANGEDRIVERPS(WORD, DWORD, DWORD, DWORD) {}

// The plug-in inserts nothing after the host's PostScript.
WORD OEMINSERTPSAFTER(WORD, DWORD, char**, WORD*) { return 0; }

WORD OEMGETDOCSTICKYSIZE(WORD host_size) {
  // From 70 slots up the answer is 74, however large host_size is. With 60, the message appears
  // and the answer is 64.
  if (host_size >= kStickySlots) return kStickySlots + kHostStickyWords;
  MessageBox(0, "Doc sticky too big", "StickySize", MB_OK);
  return static_cast<WORD>(host_size + kHostStickyWords);
}
