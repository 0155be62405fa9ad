// SPDX-License-Identifier: Apache-2.0
// Opening and ending the session block (abi/oem_session_block.h), and resolving its handle.
//
// Invariant: a session that exists has all 18 callback slots filled; there is never a session with
// a partial callback table. The ticket buffer stays locked for the whole session.
#pragma once

#include "abi/oem_session_block.h"
#include "platform/global_memory.h"
#include "platform/types.h"

// Resolves a session handle for the length of one call; null when the handle names no session.
using ResolvedSession = platform::LockedBlock<OemSession>;

// Opens a session as OEMBEGINSESSION does; returns its handle, or 0 when it cannot be opened.
WORD BeginSession(WORD host_context, HMODULE host_module, const char* first_text, const char* second_text,
                  WORD host_word);

// Frees the session block, its ticket buffer and its option array; nothing for handle 0.
void EndSession(WORD handle);
