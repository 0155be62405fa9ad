// The 18 callbacks that the host offers the plug-in, exported by name. The settings callbacks read
// and write the session's printer settings; the keyword callbacks answer from the printer's
// description, which holds no option keywords, so they report that there is no such keyword.
#include <exception>
#include <type_traits>

#include "host/callback_target.h"
#include "plugin/host_callbacks.h"

namespace {

using tarken::host::CallbackTarget;
using tarken::host::FindCallbackTarget;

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

}  // namespace

TARKEN_EXPORT DWORD DRVGetDword(WORD context, WORD key, WORD) {
  CallbackTarget* target = FindCallbackTarget(context);
  if (target == nullptr) return 0;
  if (key == kKeywordCountAKey) return target->description->keyword_count_a;
  if (key == kKeywordCountBKey) return target->description->keyword_count_b;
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

// Keyword callbacks: the description has no keywords, so every keyword is unknown.
TARKEN_EXPORT WORD DRVGetKeywordID(WORD, const char*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordString(WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordNumOptions(WORD, WORD) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordTranslation(WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordOptionString(WORD, WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordOptionTranslation(WORD, WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT WORD DRVGetKeywordOptionPS(WORD, WORD, WORD, char*, WORD*) { return 0; }
TARKEN_EXPORT DWORD DRVGetKeywordOptionDWord(WORD, WORD, WORD) { return 0; }
TARKEN_EXPORT WORD DRVIsKeywordOptionConstrained(WORD, WORD, WORD) { return 0; }
TARKEN_EXPORT WORD DRVValidateOptionArray(WORD, DWORD*, WORD*, WORD*) { return 0; }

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
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionTranslation),
                             host_callbacks::GetKeywordOptionTranslation>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionPS), host_callbacks::GetKeywordOptionPS>);
static_assert(std::is_same_v<decltype(&DRVGetKeywordOptionDWord), host_callbacks::GetKeywordOptionDWord>);
static_assert(std::is_same_v<decltype(&DRVIsKeywordOptionConstrained),
                             host_callbacks::IsKeywordOptionConstrained>);
static_assert(std::is_same_v<decltype(&DRVDoCommand), host_callbacks::DoCommand>);
static_assert(std::is_same_v<decltype(&DRVSetFilter), host_callbacks::SetFilter>);
static_assert(std::is_same_v<decltype(&DRVLoadIcon), host_callbacks::LoadIcon>);
static_assert(std::is_same_v<decltype(&DRVLoadBitmap), host_callbacks::LoadBitmap>);
static_assert(std::is_same_v<decltype(&DRVValidateOptionArray), host_callbacks::ValidateOptionArray>);
