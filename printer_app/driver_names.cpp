// SPDX-License-Identifier: Apache-2.0
#include "printer_app/driver_names.h"

#include <charconv>
#include <string_view>

#include "options/job_options.h"

namespace tarken::printer_app {
namespace {

// Turns a copier model's number into its driver name and back, where a name that is null, lacks
// the prefix or holds no number in range comes back as 0.
constexpr std::string_view kDriverPrefix = "tarken-copier-";

}  // namespace

std::string DriverName(int model) { return std::string(kDriverPrefix) + std::to_string(model); }

int ModelOfDriver(const char* driver_name) {
  if (driver_name == nullptr) return 0;
  const std::string_view name(driver_name);
  if (!name.starts_with(kDriverPrefix)) return 0;
  int model = 0;
  const std::string_view digits = name.substr(kDriverPrefix.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), model);
  // from_chars stops at the first character that is no digit, so "tarken-copier-3x" parses 3 and
  // is refused by the end test.
  if (error != std::errc() || end != digits.data() + digits.size() || model < 1 || model > options::kModelCount)
    return 0;
  return model;
}

}  // namespace tarken::printer_app
