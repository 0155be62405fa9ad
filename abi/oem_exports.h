// SPDX-License-Identifier: Apache-2.0
// The plug-in's exports, as the host calls them. Arguments that the plug-in does not use keep their
// place and size, unnamed, so every export keeps the host's call shape. The export list in
// resources/exports.txt names those that the library exports, with their ordinals.
#pragma once

#include <cstdint>

#include "abi/spool_chain.h"
#include "platform/types.h"

struct PROPSHEETPAGE;

// Library, handshake and session.
TARKEN_EXPORT WORD WEP(WORD);
TARKEN_EXPORT WORD OEMINITDLL(DWORD, DWORD, DWORD* interface_version, DWORD* plugin_value);
TARKEN_EXPORT void OEMTERMDLL();
TARKEN_EXPORT WORD OEMBEGINSESSION(WORD host_context, HMODULE host_module, const char* first_text,
                                   const char* second_text, DWORD, DWORD, WORD host_word);
TARKEN_EXPORT void OEMENDSESSION(WORD session);

// Entry points that do no work.
TARKEN_EXPORT WORD OEMDEVINSTALL(DWORD, DWORD, DWORD, DWORD);
TARKEN_EXPORT WORD OEMSTARTDOC(DWORD, DWORD);
TARKEN_EXPORT WORD OEMENDDOC(WORD);
TARKEN_EXPORT void OEMABORTDOC(WORD);
TARKEN_EXPORT void OEMCHANGEDRIVERPS(WORD, DWORD, DWORD, DWORD);
TARKEN_EXPORT WORD OEMINSERTPSAFTER(WORD, DWORD, char**, WORD*);

// Per-document settings size: the option record's 70 slots plus the host's own four.
TARKEN_EXPORT WORD OEMGETDOCSTICKYSIZE(WORD host_size);

// The job ticket: at injection point 20, the block of ticket lines and its length.
TARKEN_EXPORT WORD OEMINSERTPSBEFORE(WORD session, DWORD injection_point, char** block, WORD* length);

// The property sheet's page records; then the first-time defaults.
TARKEN_EXPORT WORD OEMGETPROPERTYPAGES(WORD session, PROPSHEETPAGE* pages, WORD* page_count, DWORD* host_value);

// The spool hooks. OEMOPENJOB returns the job block's handle, which the host passes to the other
// five; 0 when the next stage did not open the job (or a chained library did not load or lacks an
// entry point), -1 when no job block could be had. The others return the next stage's result, or
// -1 for a handle of no job block.
TARKEN_EXPORT int16_t OEMOPENJOB(const char* output, const char* title, HDC dc, WORD count,
                                 const SpoolChainEntry* chain);
TARKEN_EXPORT int16_t OEMSTARTSPOOLPAGE(WORD job_block);
TARKEN_EXPORT int16_t OEMENDSPOOLPAGE(WORD job_block);
TARKEN_EXPORT int16_t OEMWRITESPOOL(WORD job_block, const void* data, WORD length);
TARKEN_EXPORT int16_t OEMCLOSEJOB(WORD job_block);
TARKEN_EXPORT int16_t OEMDELETEJOB(WORD job_block, WORD flags);

// Interface version that the host offers and the plug-in accepts.
inline constexpr DWORD kInterfaceVersion = 1040;
