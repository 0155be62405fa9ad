// SPDX-License-Identifier: Apache-2.0
#include "conflicts/conflict_names.h"

#include <cstring>

#include "platform/string_resources.h"
#include "plugin/library_start.h"

namespace conflicts {
namespace {

constexpr WORD kFirstNamedKeyword = 3400;
constexpr WORD kLastNamedKeyword = 3406;
constexpr UINT kFirstKeywordString = 820;
constexpr UINT kHeaderKeywordString = 819;  // keywords below the named ones: header fields only
constexpr WORD kKeywordWithNamedOptions = 3402;
constexpr UINT kFirstOptionString = 830;

// The room is cleared first, so that a host that writes its text without a terminating zero
// leaves no earlier text behind it.
void Start(char* buffer, WORD room) { std::memset(buffer, 0, room); }

void Terminate(char* buffer, WORD room) {
  if (room > 0) buffer[room - 1] = '\0';
}

void LoadName(UINT string, char* buffer, WORD room) { LoadString(ModuleInstance(), string, buffer, room); }

}  // namespace

void KeywordName(const OemSession& session, WORD keyword, char* buffer, WORD room) {
  Start(buffer, room);
  if (keyword < kFirstNamedKeyword) {
    LoadName(kHeaderKeywordString, buffer, room);
  } else if (keyword <= kLastNamedKeyword) {
    LoadName(kFirstKeywordString + (keyword - kFirstNamedKeyword), buffer, room);
  } else {
    WORD size = room;
    session.Callbacks.DRVGetKeywordTranslation(session.HostContext, keyword, buffer, &size);
    Terminate(buffer, room);
  }
}

void OptionName(const OemSession& session, WORD keyword, WORD option, char* buffer, WORD room) {
  Start(buffer, room);
  if (keyword == kKeywordWithNamedOptions) {
    LoadName(static_cast<UINT>(kFirstOptionString + option), buffer, room);
  } else {
    WORD size = room;
    session.Callbacks.DRVGetKeywordOptionTranslation(session.HostContext, keyword, option, buffer, &size);
    Terminate(buffer, room);
  }
}

}  // namespace conflicts
