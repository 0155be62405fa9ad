// SPDX-License-Identifier: Apache-2.0
// The parsers of numbers that users type: a numeric size field's text (inches or millimetres, with
// the locale's separator), the strict decimal syntax of option values, and Field=Value on every
// copier model. None may crash or accept what its rule refuses.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keyword_controls/numeric_fields.h"
#include "options/option_model.h"

namespace {

// The strict syntax, independently: an optional '-', then one or more digits, nothing else.
bool IsStrictDecimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void CheckStrictInteger(std::string_view text) {
  const std::optional<int32_t> parsed = options::ParseStrictInteger(text);
  int64_t expected = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
  const bool fits = IsStrictDecimal(text) && error == std::errc() && end == text.data() + text.size() &&
                    expected >= INT32_MIN && expected <= INT32_MAX;
  if (parsed.has_value() != fits) std::abort();
  if (parsed && *parsed != expected) std::abort();
}

void CheckSizeField(std::string_view text, int decimals, char separator) {
  const std::optional<DWORD> number = keyword_controls::ParseFieldNumber(text, decimals, separator);
  if (!number) return;
  for (const keyword_controls::SizeUnit unit :
       {keyword_controls::SizeUnit::kInch, keyword_controls::SizeUnit::kMillimetre}) {
    const std::optional<WORD> points = keyword_controls::PointsFromNumber(*number, unit);
    if (!points) continue;
    // A size shown as text reads back as a number again.
    const std::string shown = keyword_controls::FormatSize(*points, unit, std::string(1, separator));
    if (!keyword_controls::ParseFieldNumber(shown, keyword_controls::Decimals(unit), separator)) std::abort();
  }
}

// A checked value is one of the field's choices, or a number inside its range.
void CheckInsideTheField(const options::Option& option, const options::Assignment& assignment) {
  switch (option.kind) {
    case options::OptionKind::kChoice:
    case options::OptionKind::kFlag:
      if (option.ChoiceOf(assignment.number) == nullptr) std::abort();
      break;
    case options::OptionKind::kNumber: {
      const int32_t signed_value = static_cast<int16_t>(assignment.number);
      const bool inside = (signed_value >= option.minimum && signed_value <= option.maximum) ||
                          (assignment.number >= option.minimum && assignment.number <= option.maximum);
      if (!inside) std::abort();
      break;
    }
    case options::OptionKind::kReserved:
      std::abort();  // changed only by a raw assignment
    case options::OptionKind::kText:
      break;
  }
}

void CheckAssignment(const options::OptionModel& option_model, std::string_view text) {
  for (const options::ParseMode mode : {options::ParseMode::kChecked, options::ParseMode::kRaw}) {
    try {
      const options::Assignment assignment = option_model.ParseAssignment(text, mode);
      const options::Option& option = option_model.Get(assignment.field);
      if (option.kind == options::OptionKind::kText && assignment.text.size() > option.text_bytes) std::abort();
      if (mode == options::ParseMode::kChecked) CheckInsideTheField(option, assignment);
      options::JobOptions record;
      options::OptionModel::Apply(record, assignment);
      (void)options::OptionModel::ValueName(option, record);
    } catch (const options::OptionError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const options::OptionModel option_models[] = {
      options::OptionModel(1), options::OptionModel(2),  options::OptionModel(3), options::OptionModel(4),
      options::OptionModel(5), options::OptionModel(6),  options::OptionModel(7), options::OptionModel(8),
      options::OptionModel(9), options::OptionModel(10), options::OptionModel(11)};
  if (size < 1) return -1;
  const uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckStrictInteger(text);
  CheckSizeField(text, 1 + (choice & 1), (choice & 2) != 0 ? ',' : '.');
  CheckAssignment(option_models[choice % 11], text);
  return 0;
}
