// The recording host: a library that exports the 18 host callbacks, keeps its keys in memory and
// logs every call in order, for tests of the plug-in.
#pragma once

#include <cstdint>
#include <map>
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

// The 18 callbacks by name, for tests that build a host module lacking some of them.
TARKEN_API std::vector<std::pair<std::string, FARPROC>> Exports();

// The path of the recording host's library, for LoadLibrary.
TARKEN_API std::string LibraryPath();

}  // namespace recording_host
