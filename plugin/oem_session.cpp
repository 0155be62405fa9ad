// SPDX-License-Identifier: Apache-2.0
#include "plugin/oem_session.h"

#include <cstring>
#include <string_view>

#include "platform/global_memory.h"
#include "platform/module.h"

namespace {

constexpr UINT kSessionMemory = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;
constexpr HMODULE kLargestInvalidModule = 32;
// Entries of the option array beyond the two keyword counts.
constexpr DWORD kOptionArrayExtraEntries = 8;

// The callbacks in the order the session looks them up, with the slot each one fills.
struct CallbackLookup {
  const char* name;
  std::size_t slot_offset;
};

constexpr CallbackLookup kCallbackLookups[] = {
    {"DRVGetKeywordID", offsetof(HostCallbacks, DRVGetKeywordID)},
    {"DRVGetKeywordString", offsetof(HostCallbacks, DRVGetKeywordString)},
    {"DRVGetDword", offsetof(HostCallbacks, DRVGetDword)},
    {"DRVSetDword", offsetof(HostCallbacks, DRVSetDword)},
    {"DRVSetString", offsetof(HostCallbacks, DRVSetString)},
    {"DRVGetString", offsetof(HostCallbacks, DRVGetString)},
    {"DRVGetKeywordNumOptions", offsetof(HostCallbacks, DRVGetKeywordNumOptions)},
    {"DRVGetKeywordTranslation", offsetof(HostCallbacks, DRVGetKeywordTranslation)},
    {"DRVGetKeywordOptionString", offsetof(HostCallbacks, DRVGetKeywordOptionString)},
    {"DRVGetKeywordOptionTranslation", offsetof(HostCallbacks, DRVGetKeywordOptionTranslation)},
    {"DRVGetKeywordOptionPS", offsetof(HostCallbacks, DRVGetKeywordOptionPS)},
    {"DRVGetKeywordOptionDWord", offsetof(HostCallbacks, DRVGetKeywordOptionDWord)},
    {"DRVIsKeywordOptionConstrained", offsetof(HostCallbacks, DRVIsKeywordOptionConstrained)},
    {"DRVDoCommand", offsetof(HostCallbacks, DRVDoCommand)},
    {"DRVValidateOptionArray", offsetof(HostCallbacks, DRVValidateOptionArray)},
    {"DRVSetFilter", offsetof(HostCallbacks, DRVSetFilter)},
    {"DRVLoadIcon", offsetof(HostCallbacks, DRVLoadIcon)},
    {"DRVLoadBitmap", offsetof(HostCallbacks, DRVLoadBitmap)},
};
static_assert(std::size(kCallbackLookups) * sizeof(FARPROC) == sizeof(HostCallbacks));

// Copies a host text into its field, cut to the field's width less one and terminated.
void CopyHostText(char* field, std::size_t width, const char* text) {
  const std::size_t length = text == nullptr ? 0 : strnlen(text, width - 1);
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

// Looks up every callback, even after a missing one; true when all 18 were found.
bool LookUpCallbacks(HMODULE host_module, HostCallbacks& callbacks) {
  bool all_found = true;
  for (const CallbackLookup& lookup : kCallbackLookups) {
    const FARPROC address = GetProcAddress(host_module, lookup.name);
    std::memcpy(reinterpret_cast<char*>(&callbacks) + lookup.slot_offset, &address, sizeof address);
    all_found = all_found && address != nullptr;
  }
  return all_found;
}

// The option array holds one 32-bit entry per keyword option plus eight. The size is computed in
// 32 bits; when the entry count does not fit the 16-bit count that the host is given, the session
// has no option array, which the conflict check treats as absent.
HGLOBAL AllocateOptionArray(WORD count_a, WORD count_b) {
  const DWORD entries = DWORD{count_a} + count_b + kOptionArrayExtraEntries;
  if (entries > 0xFFFF) return 0;
  return GlobalAlloc(kSessionMemory, entries * sizeof(DWORD));
}

void FreeTicketBuffer(OemSession& session) {
  if (session.TicketBufferHandle == 0) return;
  GlobalUnlock(session.TicketBufferHandle);
  GlobalFree(session.TicketBufferHandle);
}

}  // namespace

WORD BeginSession(WORD host_context, HMODULE host_module, const char* first_text, const char* second_text,
                  WORD host_word) {
  const HGLOBAL handle = GlobalAlloc(kSessionMemory, sizeof(OemSession));
  if (handle == 0) return 0;
  auto* session = static_cast<OemSession*>(GlobalLock(handle));
  session->HostContext = host_context;
  session->HostWord = host_word;

  // A session may open without its ticket buffer; the ticket reports the missing buffer later.
  session->TicketBufferHandle = GlobalAlloc(kSessionMemory, kTicketBufferSize);
  if (session->TicketBufferHandle != 0) {
    session->TicketBuffer = static_cast<char*>(GlobalLock(session->TicketBufferHandle));
  }
  CopyHostText(session->FirstHostText, kFirstHostTextSize, first_text);
  CopyHostText(session->SecondHostText, kSecondHostTextSize, second_text);

  bool opened = false;
  if (host_module > kLargestInvalidModule) {
    session->HostModule = host_module;
    opened = LookUpCallbacks(host_module, session->Callbacks);
  }
  if (opened) {
    session->IgnoreRemembered = 0;
    session->ShowIgnore = 0;
    session->ShowCancel = 0;
    const HostCallbacks& host = session->Callbacks;
    session->KeywordCountA = static_cast<WORD>(host.DRVGetDword(host_context, kKeywordCountAKey, 1));
    session->KeywordCountB = static_cast<WORD>(host.DRVGetDword(host_context, kKeywordCountBKey, 1));
    session->OptionArray = AllocateOptionArray(session->KeywordCountA, session->KeywordCountB);
  } else {
    FreeTicketBuffer(*session);
  }
  GlobalUnlock(handle);
  if (opened) return handle;
  GlobalFree(handle);
  return 0;
}

void EndSession(WORD handle) {
  if (handle == 0) return;
  {
    ResolvedSession session(handle);
    if (!session) return;
    FreeTicketBuffer(*session.get());
    if (session->OptionArray != 0) GlobalFree(session->OptionArray);
  }
  GlobalFree(handle);
}
