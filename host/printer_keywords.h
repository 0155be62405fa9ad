// The option keywords of the copiers' printer description: each keyword's id, display name and
// the display names of its options, and the pairs of options that cannot be chosen together.
//
// The keyword ids fall in the ranges that the plug-in's option array orders: 3400 to 3407, then
// as many from 3600 on as host key 4000 counts and as many from 3800 on as host key 4001 counts.
// The counts are made from the table, so that they always agree with it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace tarken::host {

struct PrinterKeyword {
  uint16_t id;
  const char* name;
  std::span<const char* const> options;
};

// Option `option1` of `keyword1` cannot be chosen together with option `option2` of `keyword2`.
struct OptionConstraint {
  uint16_t keyword1;
  uint16_t option1;
  uint16_t keyword2;
  uint16_t option2;
};

struct PrinterKeywords {
  std::span<const PrinterKeyword> keywords;
  std::span<const OptionConstraint> constraints;
  uint16_t count_a;  // keywords from 3600 on: host key 4000
  uint16_t count_b;  // keywords from 3800 on: host key 4001
};

// The keywords that every copier model shares.
TARKEN_API const PrinterKeywords& CopierKeywords();

// The keyword of that id, null for none.
TARKEN_API const PrinterKeyword* FindKeyword(const PrinterKeywords& keywords, uint16_t id);

}  // namespace tarken::host
