// SPDX-License-Identifier: Apache-2.0
// The 18 callbacks that the host offers the plug-in, exported by name. The settings callbacks read
// and write the session's printer settings; the keyword callbacks answer from the option keywords
// of the printer's description, whose chosen options are printer settings too (option_check.h).
#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "abi/host_callbacks.h"
#include "host/callback_target.h"
#include "host/option_check.h"
#include "host/printer_keywords.h"

namespace {

using tarken::host::CallbackTarget;
using tarken::host::FindCallbackTarget;
using tarken::host::FindKeyword;
using tarken::host::OptionCheck;
using tarken::host::PrinterKeyword;

// Runs a settings operation; a store failure is kept for the session and the call answers `failed`.
template <typename Result, typename Operation>
Result Guarded(CallbackTarget& target, Result failed, Operation operation) {
  try {
    return operation();
  } catch (...) {
    if (!target.store_failure) target.store_failure = std::current_exception();
    return failed;
  }
}

const PrinterKeyword* FindTargetKeyword(WORD context, WORD id) {
  const CallbackTarget* target = FindCallbackTarget(context);
  return target == nullptr ? nullptr : FindKeyword(*target->description->keywords, id);
}

// Copies a display name into the plug-in's buffer of `*size` bytes, cut to fit and terminated; 0
// and the buffer untouched when there is no name or no room.
WORD FillName(const char* name, char* buffer, const WORD* size) {
  if (name == nullptr || buffer == nullptr || size == nullptr || *size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(std::strlen(name), *size - 1u);
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  return 1;
}

}  // namespace

TARKEN_EXPORT DWORD DRVGetDword(WORD context, WORD key, WORD) {
  CallbackTarget* target = FindCallbackTarget(context);
  if (target == nullptr) return 0;
  if (key == kKeywordCountAKey) return target->description->keywords->count_a;
  if (key == kKeywordCountBKey) return target->description->keywords->count_b;
  return Guarded(*target, DWORD{0}, [&] { return target->settings->Get(key); });
}

TARKEN_EXPORT WORD DRVSetDword(WORD context, WORD key, DWORD value) {
  CallbackTarget* target = FindCallbackTarget(context);
  if (target == nullptr) return 0;
  target->settings->Set(key, value);
  return 1;
}

TARKEN_EXPORT WORD DRVDoCommand(WORD context, WORD command, WORD, WORD, WORD, WORD) {
  CallbackTarget* target = FindCallbackTarget(context);
  if (target == nullptr) return 0;
  switch (command) {
    case kCommandCommit:
      return Guarded(*target, WORD{0}, [&] {
        target->settings->Commit();
        return WORD{1};
      });
    case kCommandRevert:
      target->settings->Revert();
      return 1;
    default:
      return 0;
  }
}

// Keyword callbacks. The description's keywords have display names and options, and no keyword
// strings, PostScript code or values: those lookups find nothing.
TARKEN_EXPORT WORD DRVGetKeywordID(WORD, const char*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordString(WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordNumOptions(WORD context, WORD keyword) {
  const PrinterKeyword* found = FindTargetKeyword(context, keyword);
  return found == nullptr ? 0 : static_cast<WORD>(found->options.size());
}
TARKEN_EXPORT WORD DRVGetKeywordTranslation(WORD context, WORD keyword, char* buffer, WORD* size) {
  const PrinterKeyword* found = FindTargetKeyword(context, keyword);
  return FillName(found == nullptr ? nullptr : found->name.c_str(), buffer, size);
}
TARKEN_EXPORT WORD DRVGetKeywordOptionString(WORD, WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordOptionTranslation(WORD context, WORD keyword, WORD option, char* buffer, WORD* size) {
  const PrinterKeyword* found = FindTargetKeyword(context, keyword);
  const bool held = found != nullptr && option < found->options.size();
  return FillName(held ? found->options[option].c_str() : nullptr, buffer, size);
}
TARKEN_EXPORT WORD DRVGetKeywordOptionPS(WORD, WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT DWORD DRVGetKeywordOptionDWord(WORD, WORD, WORD) { return 0; }
TARKEN_EXPORT WORD DRVIsKeywordOptionConstrained(WORD, WORD, WORD) { return 0; }

// Given the array, fills it and the four conflict words and answers 1 for a conflict; the count
// word must hold the array's entry count, else nothing is written and the answer is 0. Without the
// array the user chose OK: every conflict is resolved in the pending settings.
TARKEN_EXPORT WORD DRVValidateOptionArray(WORD context, DWORD* options, WORD* count, WORD* conflict) {
  CallbackTarget* target = FindCallbackTarget(context);
  if (target == nullptr) return 0;
  return Guarded(*target, WORD{0}, [&] {
    const tarken::host::PrinterKeywords& keywords = *target->description->keywords;
    const OptionCheck check = tarken::host::CheckOptions(keywords, [&](const PrinterKeyword& keyword) {
      return tarken::host::ChosenOption(*target->settings, keyword);
    });
    if (options == nullptr) {
      for (const OptionCheck::Change& change : check.changes) {
        tarken::host::ChooseOption(*target->settings, *FindKeyword(keywords, change.keyword), change.option);
      }
      return WORD{0};
    }
    if (count == nullptr || *count != check.entries.size()) return WORD{0};
    std::copy(check.entries.begin(), check.entries.end(), options);
    if (!check.conflict) return WORD{0};
    if (conflict != nullptr) {
      const tarken::host::OptionConstraint& found = *check.conflict;
      const WORD words[] = {found.keyword1, found.option1, found.keyword2, found.option2};
      std::copy(std::begin(words), std::end(words), conflict);
    }
    return WORD{1};
  });
}

// Strings, filters, icons and bitmaps: the host keeps none for the plug-in.
TARKEN_EXPORT WORD DRVSetString(WORD, WORD, const char*) { return 0; }
TARKEN_EXPORT WORD DRVGetString(WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVSetFilter(WORD, WORD) { return 0; }
TARKEN_EXPORT HICON DRVLoadIcon(WORD, WORD) { return 0; }
TARKEN_EXPORT WORD DRVLoadBitmap(WORD, WORD) { return 0; }

// Each export has exactly the type that the plug-in calls it by.
static_assert(std::is_same_v<decltype(&DRVGetKeywordID), host_callbacks::GetKeywordID>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordString), host_callbacks::GetKeywordString>);
static_assert(std::is_same_v<decltype(&DRVGetDword), host_callbacks::GetDword>);
static_assert(std::is_same_v<decltype(&DRVSetDword), host_callbacks::SetDword>);
static_assert(std::is_same_v<decltype(&DRVSetString), host_callbacks::SetString>);
static_assert(std::is_same_v<decltype(&DRVGetString), host_callbacks::GetString>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordNumOptions), host_callbacks::GetKeywordNumOptions>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordTranslation), host_callbacks::GetKeywordTranslation>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionString), host_callbacks::GetKeywordOptionString>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionTranslation), host_callbacks::GetKeywordOptionTranslation>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionPS), host_callbacks::GetKeywordOptionPS>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionDWord), host_callbacks::GetKeywordOptionDWord>);
static_assert(std::is_same_v<decltype(&DRVIsKeywordOptionConstrained), host_callbacks::IsKeywordOptionConstrained>);
static_assert(std::is_same_v<decltype(&DRVDoCommand), host_callbacks::DoCommand>);
static_assert(std::is_same_v<decltype(&DRVSetFilter), host_callbacks::SetFilter>);
static_assert(std::is_same_v<decltype(&DRVLoadIcon), host_callbacks::LoadIcon>);
static_assert(std::is_same_v<decltype(&DRVLoadBitmap), host_callbacks::LoadBitmap>);
static_assert(std::is_same_v<decltype(&DRVValidateOptionArray), host_callbacks::ValidateOptionArray>);
