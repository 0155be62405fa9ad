// SPDX-License-Identifier: Apache-2.0
// The recording spool stage: a library that exports the six entry points of a chained spool
// library, logs every call with its arguments and answers with values of its own, for tests of the
// plug-in's chain. Variants of it, built from the same source, each lack one of the six.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace recording_spool_stage {

// What the stage answers: OEMOpenJob the open result; every other entry point its own fixed value.
inline constexpr int16_t kDefaultOpenResult = 0x321;
inline constexpr int16_t kStartSpoolPageResult = 101;
inline constexpr int16_t kEndSpoolPageResult = 102;
inline constexpr int16_t kWriteSpoolResult = 103;
inline constexpr int16_t kCloseJobResult = 104;
inline constexpr int16_t kDeleteJobResult = 105;

struct Call {
  std::string name;
  std::vector<int64_t> arguments;  // pointers as their addresses

  bool operator==(const Call&) const = default;
};

// Forgets every call and answers kDefaultOpenResult to the next opens.
TARKEN_API void Reset();
TARKEN_API const std::vector<Call>& Calls();
TARKEN_API void SetOpenResult(int16_t result);

// The library with all six entry points, and the variant that lacks the named one.
TARKEN_API std::string LibraryPath();
TARKEN_API std::string LibraryPathWithout(const std::string& entry_point);

}  // namespace recording_spool_stage
