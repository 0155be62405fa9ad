// SPDX-License-Identifier: Apache-2.0
// The session block that the host opens with OEMBEGINSESSION and names by a 16-bit handle in every
// later call: the host's context, its 18 callbacks, the ticket buffer and the option array.
//
// Invariant: a session that exists has all 18 callback slots filled; there is never a session with
// a partial callback table. The ticket buffer stays locked for the whole session.
#pragma once

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/types.h"
#include "abi/host_callbacks.h"

inline constexpr std::size_t kTicketBufferSize = 2048;
inline constexpr std::size_t kFirstHostTextSize = 50;
inline constexpr std::size_t kSecondHostTextSize = 32;

struct OemSession {
  WORD HostContext;
  HMODULE HostModule;
  HGLOBAL TicketBufferHandle;
  char* TicketBuffer;
  char SecondHostText[kSecondHostTextSize];
  char FirstHostText[kFirstHostTextSize];
  WORD HostWord;
  WORD KeywordCountA;
  WORD KeywordCountB;
  HGLOBAL OptionArray;
  WORD ConflictKeyword1;
  WORD ConflictOption1;
  WORD ConflictKeyword2;
  WORD ConflictOption2;
  WORD IgnoreRemembered;
  WORD ShowIgnore;
  WORD ShowCancel;
  HostCallbacks Callbacks;
};

// Resolves a session handle for the length of one call; null when the handle names no session.
using ResolvedSession = platform::LockedBlock<OemSession>;

// Opens a session as OEMBEGINSESSION does; returns its handle, or 0 when it cannot be opened.
WORD BeginSession(WORD host_context, HMODULE host_module, const char* first_text,
                  const char* second_text, WORD host_word);

// Frees the session block, its ticket buffer and its option array; nothing for handle 0.
void EndSession(WORD handle);
