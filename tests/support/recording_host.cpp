#include "tests/support/recording_host.h"

#include <dlfcn.h>

namespace recording_host {
namespace {

std::vector<Call>& Log() {
  static std::vector<Call> calls;
  return calls;
}

void Record(const char* name, WORD context, std::vector<int64_t> arguments) {
  Log().push_back({name, std::move(arguments), context});
}

}  // namespace

void Reset() {
  Log().clear();
  Keys().clear();
}

const std::vector<Call>& Calls() { return Log(); }

void ClearCalls() { Log().clear(); }

std::map<uint16_t, uint32_t>& Keys() {
  static std::map<uint16_t, uint32_t> keys;
  return keys;
}

}  // namespace recording_host

using recording_host::Record;

// The callbacks answer 0 unless they keep keys: this host has no keywords.
TARKEN_EXPORT WORD DRVGetKeywordID(WORD context, const char*) {
  Record("DRVGetKeywordID", context, {});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordString(WORD context, WORD keyword, char*, WORD*) {
  Record("DRVGetKeywordString", context, {keyword});
  return 0;
}
TARKEN_EXPORT DWORD DRVGetDword(WORD context, WORD key, WORD mode) {
  Record("DRVGetDword", context, {key, mode});
  const auto found = recording_host::Keys().find(key);
  return found == recording_host::Keys().end() ? 0 : found->second;
}
TARKEN_EXPORT WORD DRVSetDword(WORD context, WORD key, DWORD value) {
  Record("DRVSetDword", context, {key, value});
  recording_host::Keys()[key] = value;
  return 1;
}
TARKEN_EXPORT WORD DRVSetString(WORD context, WORD key, const char*) {
  Record("DRVSetString", context, {key});
  return 0;
}
TARKEN_EXPORT WORD DRVGetString(WORD context, WORD key, char*, WORD*) {
  Record("DRVGetString", context, {key});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordNumOptions(WORD context, WORD keyword) {
  Record("DRVGetKeywordNumOptions", context, {keyword});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordTranslation(WORD context, WORD keyword, char*, WORD*) {
  Record("DRVGetKeywordTranslation", context, {keyword});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionString(WORD context, WORD keyword, WORD option, char*, WORD*) {
  Record("DRVGetKeywordOptionString", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionTranslation(WORD context, WORD keyword, WORD option, char*,
                                                  WORD*) {
  Record("DRVGetKeywordOptionTranslation", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionPS(WORD context, WORD keyword, WORD option, char*, WORD*) {
  Record("DRVGetKeywordOptionPS", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT DWORD DRVGetKeywordOptionDWord(WORD context, WORD keyword, WORD option) {
  Record("DRVGetKeywordOptionDWord", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVIsKeywordOptionConstrained(WORD context, WORD keyword, WORD option) {
  Record("DRVIsKeywordOptionConstrained", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVDoCommand(WORD context, WORD command, WORD word1, WORD word2, WORD word3,
                                WORD word4) {
  Record("DRVDoCommand", context, {command, word1, word2, word3, word4});
  return 1;
}
TARKEN_EXPORT WORD DRVSetFilter(WORD context, WORD filter) {
  Record("DRVSetFilter", context, {filter});
  return 0;
}
TARKEN_EXPORT HICON DRVLoadIcon(WORD context, WORD resource) {
  Record("DRVLoadIcon", context, {resource});
  return 0;
}
TARKEN_EXPORT WORD DRVLoadBitmap(WORD context, WORD resource) {
  Record("DRVLoadBitmap", context, {resource});
  return 0;
}
TARKEN_EXPORT WORD DRVValidateOptionArray(WORD context, DWORD*, WORD* count, WORD*) {
  Record("DRVValidateOptionArray", context, {count == nullptr ? -1 : *count});
  return 0;
}

namespace recording_host {

std::vector<std::pair<std::string, FARPROC>> Exports() {
#define TARKEN_CALLBACK(name) {#name, reinterpret_cast<FARPROC>(&name)}
  return {TARKEN_CALLBACK(DRVGetKeywordID),
          TARKEN_CALLBACK(DRVGetKeywordString),
          TARKEN_CALLBACK(DRVGetDword),
          TARKEN_CALLBACK(DRVSetDword),
          TARKEN_CALLBACK(DRVSetString),
          TARKEN_CALLBACK(DRVGetString),
          TARKEN_CALLBACK(DRVGetKeywordNumOptions),
          TARKEN_CALLBACK(DRVGetKeywordTranslation),
          TARKEN_CALLBACK(DRVGetKeywordOptionString),
          TARKEN_CALLBACK(DRVGetKeywordOptionTranslation),
          TARKEN_CALLBACK(DRVGetKeywordOptionPS),
          TARKEN_CALLBACK(DRVGetKeywordOptionDWord),
          TARKEN_CALLBACK(DRVIsKeywordOptionConstrained),
          TARKEN_CALLBACK(DRVDoCommand),
          TARKEN_CALLBACK(DRVSetFilter),
          TARKEN_CALLBACK(DRVLoadIcon),
          TARKEN_CALLBACK(DRVLoadBitmap),
          TARKEN_CALLBACK(DRVValidateOptionArray)};
#undef TARKEN_CALLBACK
}

std::string LibraryPath() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&DRVGetDword), &info);
  return info.dli_fname;
}

}  // namespace recording_host
