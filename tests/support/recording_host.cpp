// SPDX-License-Identifier: Apache-2.0
#include "tests/support/recording_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace recording_host {
namespace {

// Stands in for the printer driver's callbacks: each DRV function first logs its name, context and
// arguments, then answers from tables that the test fills. The log, the keys and the answers are
// function-local statics, created on first use and shared by every session in the process, so the
// context is recorded but never selects a separate state. Nothing takes a lock, so one thread at a
// time must use them. A test calls Reset, fills Answers or Keys, drives the plug-in and then reads
// Calls.
std::vector<Call>& Log() {
  static std::vector<Call> calls;
  return calls;
}

void Record(const char* name, WORD context, std::vector<int64_t> arguments) {
  Log().push_back({name, std::move(arguments), context});
}

// Copies a text into a callback's buffer of `*size` bytes as the answers say.
void FillText(const std::string& text, char* buffer, const WORD* size) {
  // A call without a buffer, or with no room, writes nothing, though the callback still returns 1
  // for a known text. The zero check also keeps `*size - 1u` below from wrapping to a huge length.
  if (buffer == nullptr || size == nullptr || *size == 0) return;
  // Fills up to the whole buffer and adds no terminator, so a caller that relies on one is
  // exposed: 9 characters into 5 bytes leave 5 characters and no NUL.
  if (Answers().texts_unterminated) {
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), *size));
    return;
  }
  // One byte is kept for the terminator: 9 characters into 5 bytes give 4 characters and a NUL.
  // The size word is left as it was, so the caller does not learn the full length.
  const std::size_t length = std::min<std::size_t>(text.size(), *size - 1u);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

template <typename Map, typename Key>
const typename Map::mapped_type* Find(const Map& map, const Key& key) {
  // Null tells an absent entry from one whose stored value is 0. The pointer goes into the map
  // itself and holds until that entry is erased.
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

void Reset() {
  Log().clear();
  Keys().clear();
  // Assigning a fresh value returns each answer to its default while references from Answers()
  // stay valid.
  Answers() = KeywordAnswers{};
}

// This is the live log, not a copy: later callbacks append to it and may move its elements, so
// references to single calls should not be kept across them.
const std::vector<Call>& Calls() { return Log(); }

// Drops the log alone, so a test can set up first and then look at just the calls that follow,
// with keys and answers intact.
void ClearCalls() { Log().clear(); }

std::map<uint16_t, uint32_t>& Keys() {
  static std::map<uint16_t, uint32_t> keys;
  return keys;
}

KeywordAnswers& Answers() {
  static KeywordAnswers answers;
  return answers;
}

}  // namespace recording_host

using recording_host::Record;

// The callbacks answer 0 unless they keep keys or a test set their answers.
TARKEN_EXPORT WORD DRVGetKeywordID(WORD context, const char* keyword) {
  Record("DRVGetKeywordID", context, {});
  if (keyword == nullptr) return 0;
  const auto* id = recording_host::Find(recording_host::Answers().keyword_ids, std::string(keyword));
  return id == nullptr ? 0 : *id;
}
TARKEN_EXPORT WORD DRVGetKeywordString(WORD context, WORD keyword, char*, WORD*) {
  Record("DRVGetKeywordString", context, {keyword});
  return 0;
}
TARKEN_EXPORT DWORD DRVGetDword(WORD context, WORD key, WORD mode) {
  Record("DRVGetDword", context, {key, mode});
  if (mode == 1) {
    // Mode 1 has a table of its own that wins over the kept keys; a key missing there falls
    // through to them. With key 5 kept as 7 and listed here as 9, mode 1 reads 9 and other modes
    // read 7.
    const auto* value = recording_host::Find(recording_host::Answers().keys_read_with_mode_1, key);
    if (value != nullptr) return *value;
  }
  const auto found = recording_host::Keys().find(key);
  // A key never set reads as 0, the same as one set to 0; only Keys() tells them apart.
  return found == recording_host::Keys().end() ? 0 : found->second;
}
TARKEN_EXPORT WORD DRVSetDword(WORD context, WORD key, DWORD value) {
  Record("DRVSetDword", context, {key, value});
  // Overwrites an earlier value, and later DRVGetDword calls read it back, whatever context set
  // it.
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
  const auto* count = recording_host::Find(recording_host::Answers().option_counts, keyword);
  return count == nullptr ? 0 : *count;
}
TARKEN_EXPORT WORD DRVGetKeywordTranslation(WORD context, WORD keyword, char* buffer, WORD* size) {
  // The size is logged as the caller passed it, with -1 for a null pointer, which no WORD can
  // equal.
  Record("DRVGetKeywordTranslation", context, {keyword, size == nullptr ? -1 : *size});
  const auto* text = recording_host::Find(recording_host::Answers().translations, keyword);
  if (text == nullptr) return 0;
  recording_host::FillText(*text, buffer, size);
  return 1;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionString(WORD context, WORD keyword, WORD option, char*, WORD*) {
  Record("DRVGetKeywordOptionString", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionTranslation(WORD context, WORD keyword, WORD option, char* buffer, WORD* size) {
  Record("DRVGetKeywordOptionTranslation", context, {keyword, option, size == nullptr ? -1 : *size});
  // Options are looked up by keyword and option together, since the same option number can occur
  // under several keywords.
  const auto* text = recording_host::Find(recording_host::Answers().option_translations, std::pair{keyword, option});
  if (text == nullptr) return 0;
  recording_host::FillText(*text, buffer, size);
  return 1;
}
TARKEN_EXPORT WORD DRVGetKeywordOptionPS(WORD context, WORD keyword, WORD option, char* buffer, WORD* size) {
  Record("DRVGetKeywordOptionPS", context, {keyword, option, size == nullptr ? -1 : *size});
  const auto* text = recording_host::Find(recording_host::Answers().option_postscript, std::pair{keyword, option});
  if (text == nullptr) return 0;
  recording_host::FillText(*text, buffer, size);
  return 1;
}
TARKEN_EXPORT DWORD DRVGetKeywordOptionDWord(WORD context, WORD keyword, WORD option) {
  Record("DRVGetKeywordOptionDWord", context, {keyword, option});
  return 0;
}
TARKEN_EXPORT WORD DRVIsKeywordOptionConstrained(WORD context, WORD keyword, WORD option) {
  Record("DRVIsKeywordOptionConstrained", context, {keyword, option});
  return recording_host::Answers().constrained_options.contains({keyword, option}) ? 1 : 0;
}
TARKEN_EXPORT WORD DRVDoCommand(WORD context, WORD command, WORD word1, WORD word2, WORD word3, WORD word4) {
  Record("DRVDoCommand", context, {command, word1, word2, word3, word4});
  return 1;
}
TARKEN_EXPORT WORD DRVSetFilter(WORD context, WORD filter) {
  Record("DRVSetFilter", context, {filter});
  return 0;
}
TARKEN_EXPORT HICON DRVLoadIcon(WORD context, WORD resource) {
  Record("DRVLoadIcon", context, {resource});
  const auto* icon = recording_host::Find(recording_host::Answers().icons, resource);
  return icon == nullptr ? 0 : *icon;
}
TARKEN_EXPORT WORD DRVLoadBitmap(WORD context, WORD resource) {
  Record("DRVLoadBitmap", context, {resource});
  const auto* bitmap = recording_host::Find(recording_host::Answers().bitmaps, resource);
  return bitmap == nullptr ? 0 : *bitmap;
}
// Logged with the count (-1 for none) and whether the array and the conflict words were given.
TARKEN_EXPORT WORD DRVValidateOptionArray(WORD context, DWORD* options, WORD* count, WORD* conflict) {
  Record("DRVValidateOptionArray", context,
         {count == nullptr ? -1 : *count, options != nullptr ? 1 : 0, conflict != nullptr ? 1 : 0});
  const recording_host::KeywordAnswers& answers = recording_host::Answers();
  if (options != nullptr && count != nullptr) {
    // `*count` is read as the capacity of the caller's array: 3 answers with a count of 2 write 2
    // entries, and with a count of 5 write 3 and leave the rest alone. The count itself is not
    // updated.
    std::copy_n(answers.option_array.begin(), std::min<std::size_t>(answers.option_array.size(), *count), options);
  }
  // No length comes with the conflict words, so the caller must have room for every one in the
  // answers.
  if (conflict != nullptr) std::copy(answers.conflict.begin(), answers.conflict.end(), conflict);
  return answers.validation;
}

namespace recording_host {

std::vector<std::pair<std::string, FARPROC>> Exports() {
// One name yields both the string and the address, so the two cannot drift apart. A new callback
// has to be added to this list too.
#define TARKEN_CALLBACK(name) \
  { #name, reinterpret_cast < FARPROC>(&name) }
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
  // Asks the dynamic loader which object holds DRVGetDword, so the path is that of the library
  // this code runs from, with no build folder written in.
  dladdr(reinterpret_cast<void*>(&DRVGetDword), &info);
  return info.dli_fname;
}

}  // namespace recording_host
