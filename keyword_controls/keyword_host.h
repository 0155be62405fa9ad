// SPDX-License-Identifier: Apache-2.0
// The host callbacks that the keyword controls use, each called through the session with its host
// context first. The results are the host's own.
#pragma once

#include "platform/gdi_objects.h"
#include "platform/types.h"
#include "plugin/oem_session.h"

namespace keyword_controls {

// The third argument of DRVGetDword that every read of this group passes, except the radio
// groups' reads of their own two settings.
inline constexpr WORD kKeywordRead = 1;
inline constexpr WORD kSettingRead = 0;

WORD KeywordId(const OemSession& session, const char* name);
WORD SetHostDword(const OemSession& session, WORD key, DWORD value);
DWORD GetHostDword(const OemSession& session, WORD key, WORD mode = kKeywordRead);
WORD KeywordOptionCount(const OemSession& session, WORD keyword);
// The option's PostScript text into the buffer; `size` holds the buffer's room.
WORD KeywordOptionPostScript(const OemSession& session, WORD keyword, WORD option, char* buffer, WORD* size);
WORD IsKeywordOptionConstrained(const OemSession& session, WORD keyword, WORD option);
// The host's icon and bitmap resources; 0 without a session.
HICON LoadHostIcon(const OemSession* session, WORD resource);
HBITMAP LoadHostBitmap(const OemSession* session, WORD resource);

}  // namespace keyword_controls
