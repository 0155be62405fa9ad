// SPDX-License-Identifier: Apache-2.0
#include "host/store_record_check.h"

namespace tarken::host {

int64_t RecordCheck(int64_t layout, const std::string& printer, const PrinterValues& entry) {
  uint64_t hash = 0xcbf29ce484222325u;
  const auto mix = [&hash](uint64_t byte) { hash = (hash ^ byte) * 0x100000001b3u; };
  const auto mix_text = [&mix](const std::string& text) {
    for (const char c : text) mix(static_cast<unsigned char>(c));
  };
  mix_text(printer);
  if (layout >= kRecordCheckedLayout) {
    mix(0);
    mix(entry.model_name ? 1 : 2);
    if (entry.model_name) {
      mix_text(*entry.model_name);
      mix(0);
    }
  }
  for (const auto& [key, value] : entry.values) {
    for (int shift = 0; shift < 16; shift += 8) mix((key >> shift) & 0xFF);
    for (int shift = 0; shift < 32; shift += 8) mix((value >> shift) & 0xFF);
  }
  return static_cast<int64_t>(hash);
}

bool RecordIntact(int64_t layout, const std::string& printer, const PrinterValues& entry,
                  const std::optional<int64_t>& check) {
  if (layout == kUncheckedLayout) return true;
  if (check) return *check == RecordCheck(layout, printer, entry);
  const bool needs_check = !entry.values.empty() || (layout >= kRecordCheckedLayout && entry.model_name);
  return !needs_check;
}

}  // namespace tarken::host
