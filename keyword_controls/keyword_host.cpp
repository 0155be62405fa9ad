// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/keyword_host.h"

namespace keyword_controls {

// Hands requests about keywords, settings and resources straight to the callbacks held in the
// session, keeping no state and leaving the meaning of the returned values to the caller. No
// callback pointer is tested before its call, so the session must already have its callback table
// and host context filled in.
WORD KeywordId(const OemSession& session, const char* name) {
  return session.Callbacks.DRVGetKeywordID(session.HostContext, name);
}

WORD SetHostDword(const OemSession& session, WORD key, DWORD value) {
  return session.Callbacks.DRVSetDword(session.HostContext, key, value);
}

DWORD GetHostDword(const OemSession& session, WORD key, WORD mode) {
  return session.Callbacks.DRVGetDword(session.HostContext, key, mode);
}

WORD KeywordOptionCount(const OemSession& session, WORD keyword) {
  return session.Callbacks.DRVGetKeywordNumOptions(session.HostContext, keyword);
}

// `size` goes to the host as the caller's own pointer, so it must point to a WORD already set to
// the buffer's room.
WORD KeywordOptionPostScript(const OemSession& session, WORD keyword, WORD option, char* buffer, WORD* size) {
  return session.Callbacks.DRVGetKeywordOptionPS(session.HostContext, keyword, option, buffer, size);
}

WORD IsKeywordOptionConstrained(const OemSession& session, WORD keyword, WORD option) {
  return session.Callbacks.DRVIsKeywordOptionConstrained(session.HostContext, keyword, option);
}

// Takes a pointer, unlike the keyword calls, so that a caller without a session gets 0; the test
// must come before the callbacks are reached.
HICON LoadHostIcon(const OemSession* session, WORD resource) {
  if (session == nullptr) return 0;
  return session->Callbacks.DRVLoadIcon(session->HostContext, resource);
}

HBITMAP LoadHostBitmap(const OemSession* session, WORD resource) {
  if (session == nullptr) return 0;
  return session->Callbacks.DRVLoadBitmap(session->HostContext, resource);
}

}  // namespace keyword_controls
