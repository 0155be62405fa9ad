// SPDX-License-Identifier: Apache-2.0
// The check that the settings store keeps beside each printer's entry, and what each layout of the
// store makes it cover. It guards against damage, not against someone who may write the file, who
// may as well write a matching check.
//
//   layout 1  no checks
//   layout 2  the printer's name and its values
//   layout 3  the printer's name, its record (the model's name, or that it has none) and its values
//
// In layout 3 every printer with a record or values has a check; in layout 2 every printer with
// values. A check where there should be none, none where there should be one, or one that does not
// match is damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/settings_store.h"

namespace tarken::host {

inline constexpr int64_t kUncheckedLayout = 1;
inline constexpr int64_t kValuesCheckedLayout = 2;
inline constexpr int64_t kRecordCheckedLayout = 3;

// FNV-1a, 64 bits, over what the layout covers: the name's bytes, in layout 3 a 0 byte and then 1,
// the model name's bytes and a 0 byte for a printer with a record, 2 for one without, then each key
// (16 bits) and value (32 bits) in key order, little-endian. Meaningless for layout 1.
int64_t RecordCheck(int64_t layout, const std::string& printer, const PrinterValues& entry);

// Whether the entry read from a store of the layout agrees with the check read beside it (nothing
// when there is none). Every entry of a layout-1 store does.
bool RecordIntact(int64_t layout, const std::string& printer, const PrinterValues& entry,
                  const std::optional<int64_t>& check);

}  // namespace tarken::host
