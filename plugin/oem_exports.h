// The plug-in's exports, as the host calls them. Arguments that the plug-in does not use keep their
// place and size, unnamed, so every export keeps the host's call shape. The export list in
// resources/exports.txt names those that the library exports, with their ordinals.
#pragma once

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
TARKEN_EXPORT WORD OEMINSERTPSBEFORE(WORD session, DWORD injection_point, char** block,
                                     WORD* length);

// The property sheet's page records; then the first-time defaults.
TARKEN_EXPORT WORD OEMGETPROPERTYPAGES(WORD session, PROPSHEETPAGE* pages, WORD* page_count,
                                       DWORD* host_value);

// Interface version that the host offers and the plug-in accepts.
inline constexpr DWORD kInterfaceVersion = 1040;
