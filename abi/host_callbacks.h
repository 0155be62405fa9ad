// SPDX-License-Identifier: Apache-2.0
// The 18 callbacks of the host driver, as the plug-in calls them. Each takes the session's host
// context first. The host exports them by these names; the plug-in finds them in the host's module.
#pragma once

#include "platform/types.h"

namespace host_callbacks {

using GetKeywordID = WORD (*)(WORD context, const char* keyword);
using GetKeywordString = WORD (*)(WORD context, WORD keyword, char* buffer, WORD* size);
using GetDword = DWORD (*)(WORD context, WORD key, WORD mode);
using SetDword = WORD (*)(WORD context, WORD key, DWORD value);
using SetString = WORD (*)(WORD context, WORD key, const char* text);
using GetString = WORD (*)(WORD context, WORD key, char* buffer, WORD* size);
using GetKeywordNumOptions = WORD (*)(WORD context, WORD keyword);
using GetKeywordTranslation = WORD (*)(WORD context, WORD keyword, char* buffer, WORD* size);
using GetKeywordOptionString = WORD (*)(WORD context, WORD keyword, WORD option, char* buffer, WORD* size);
using GetKeywordOptionTranslation = WORD (*)(WORD context, WORD keyword, WORD option, char* buffer, WORD* size);
using GetKeywordOptionPS = WORD (*)(WORD context, WORD keyword, WORD option, char* buffer, WORD* size);
using GetKeywordOptionDWord = DWORD (*)(WORD context, WORD keyword, WORD option);
using IsKeywordOptionConstrained = WORD (*)(WORD context, WORD keyword, WORD option);
using DoCommand = WORD (*)(WORD context, WORD command, WORD word1, WORD word2, WORD word3, WORD word4);
using SetFilter = WORD (*)(WORD context, WORD filter);
using LoadIcon = HICON (*)(WORD context, WORD resource);
using LoadBitmap = WORD (*)(WORD context, WORD resource);
using ValidateOptionArray = WORD (*)(WORD context, DWORD* options, WORD* count, WORD* conflict);

}  // namespace host_callbacks

// The callback slots of a session, in the session block's order.
struct HostCallbacks {
  host_callbacks::GetKeywordID DRVGetKeywordID;
  host_callbacks::GetKeywordString DRVGetKeywordString;
  host_callbacks::GetDword DRVGetDword;
  host_callbacks::SetDword DRVSetDword;
  host_callbacks::SetString DRVSetString;
  host_callbacks::GetString DRVGetString;
  host_callbacks::GetKeywordNumOptions DRVGetKeywordNumOptions;
  host_callbacks::GetKeywordTranslation DRVGetKeywordTranslation;
  host_callbacks::GetKeywordOptionString DRVGetKeywordOptionString;
  host_callbacks::GetKeywordOptionTranslation DRVGetKeywordOptionTranslation;
  host_callbacks::GetKeywordOptionPS DRVGetKeywordOptionPS;
  host_callbacks::GetKeywordOptionDWord DRVGetKeywordOptionDWord;
  host_callbacks::IsKeywordOptionConstrained DRVIsKeywordOptionConstrained;
  host_callbacks::DoCommand DRVDoCommand;
  host_callbacks::SetFilter DRVSetFilter;
  host_callbacks::LoadIcon DRVLoadIcon;
  host_callbacks::LoadBitmap DRVLoadBitmap;
  host_callbacks::ValidateOptionArray DRVValidateOptionArray;
};

// Host keys and commands that the plug-in uses.
inline constexpr WORD kKeywordCountAKey = 4000;
inline constexpr WORD kKeywordCountBKey = 4001;
inline constexpr WORD kCommandRevert = 1001;
inline constexpr WORD kCommandCommit = 1002;
