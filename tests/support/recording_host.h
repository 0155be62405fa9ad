// SPDX-License-Identifier: Apache-2.0
// The recording host: a library that exports the 18 host callbacks, keeps its keys in memory and
// logs every call in order, for tests of the plug-in.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace recording_host {

struct Call {
  std::string name;
  std::vector<int64_t> arguments;  // after the host context, which is kept separately
  WORD context;

  bool operator==(const Call&) const = default;
};

// Forgets every call and every key.
TARKEN_API void Reset();
TARKEN_API const std::vector<Call>& Calls();
TARKEN_API void ClearCalls();

// The keys that DRVSetDword stored (and tests preset); DRVGetDword answers 0 for any other key.
TARKEN_API std::map<uint16_t, uint32_t>& Keys();

// What the keyword callbacks answer; every answer is 0, or leaves the buffer alone, for what
// tests did not set.
struct KeywordAnswers {
  // DRVGetDword with third argument 1 reads a key set here before Keys().
  std::map<uint16_t, uint32_t> keys_read_with_mode_1;
  std::map<std::string, uint16_t> keyword_ids;                               // DRVGetKeywordID
  std::map<uint16_t, uint16_t> option_counts;                                // DRVGetKeywordNumOptions
  std::map<uint16_t, std::string> translations;                              // DRVGetKeywordTranslation
  std::map<std::pair<uint16_t, uint16_t>, std::string> option_translations;  // ...OptionTranslation
  std::map<std::pair<uint16_t, uint16_t>, std::string> option_postscript;    // DRVGetKeywordOptionPS
  std::set<std::pair<uint16_t, uint16_t>> constrained_options;               // DRVIsKeywordOptionConstrained
  std::map<uint16_t, HICON> icons;                                           // DRVLoadIcon
  std::map<uint16_t, uint16_t> bitmaps;                                      // DRVLoadBitmap
  // The text callbacks fill the room that their size word gives, cut to size - 1 and terminated;
  // set, they copy up to the whole room without a terminating zero, as a careless host may.
  bool texts_unterminated = false;
  // DRVValidateOptionArray: given the array, writes `option_array` into it (as far as the count
  // word allows) and `conflict` into the four conflict words, and answers `validation`.
  uint16_t validation = 0;
  std::vector<uint32_t> option_array;
  std::array<uint16_t, 4> conflict{};
};
TARKEN_API KeywordAnswers& Answers();

// The 18 callbacks by name, for tests that build a host module lacking some of them.
TARKEN_API std::vector<std::pair<std::string, FARPROC>> Exports();

// The path of the recording host's library, for LoadLibrary.
TARKEN_API std::string LibraryPath();

}  // namespace recording_host
