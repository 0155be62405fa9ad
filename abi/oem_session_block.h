// SPDX-License-Identifier: Apache-2.0
// The session block that OEMBEGINSESSION opens and that the host names by a 16-bit handle in every
// later call: the host's context, its 18 callbacks, the ticket buffer and the option array. The
// plug-in fills it when the session opens (plugin/oem_session.h); the host reads it and fills the
// conflict words and the option array for the conflict check (abi/option_conflicts.h).
#pragma once

#include <cstddef>

#include "abi/host_callbacks.h"
#include "platform/types.h"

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

// The host fills the four conflict words from the first on.
static_assert(offsetof(OemSession, ConflictOption1) == offsetof(OemSession, ConflictKeyword1) + 2 &&
              offsetof(OemSession, ConflictKeyword2) == offsetof(OemSession, ConflictKeyword1) + 4 &&
              offsetof(OemSession, ConflictOption2) == offsetof(OemSession, ConflictKeyword1) + 6);
