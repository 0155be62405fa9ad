// SPDX-License-Identifier: Apache-2.0
#include "cups/queue_name.h"

#include <algorithm>
#include <cstddef>

namespace tarken::cups {
namespace {

// Judges a queue name by its length and characters alone: 127 characters can pass, 128 cannot.
constexpr std::size_t kLongestQueueName = 127;
constexpr std::string_view kForbiddenInQueueNames = "/\\#?'\"";

}  // namespace

bool IsQueueName(std::string_view name) {
  if (name.empty() || name.size() > kLongestQueueName) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7f).
    return c > ' ' && c < 0x7f && kForbiddenInQueueNames.find(c) == std::string_view::npos;
  });
}

}  // namespace tarken::cups
