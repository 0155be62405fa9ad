// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/numeric_fields.h"

#include <algorithm>
#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/dialog_items.h"
#include "platform/focus.h"
#include "platform/message_beep.h"
#include "platform/spin_control.h"
#include "platform/window_messages.h"

namespace keyword_controls {
namespace {

// Points to the unit: multiplied by `factor`, divided by `divisor`.
struct UnitScale {
  // Drives both directions: how many digits FormatSize prints and how many ParseFieldNumber keeps.
  int decimals;
  DWORD factor;
  DWORD divisor;
  DWORD rounding;  // added to ten times the number before it turns back into points
  DWORD per_unit;  // the number's units per unit of size, times ten: 1000 per inch, 2540 per 25.4 mm
};

// The rounding of 7 lets a shown size read back as the same points. One point shows as 0.01,
// number 1: (10 + 7) × 72 / 1000 gives 1, where 10 × 72 / 1000 would give 0.
constexpr UnitScale kInch = {2, 1, 72, 7, 1000};
// A point is 25.4/72 mm, written as 254/720 to stay in integers. 595 points show as 209.9: (20990
// + 18) × 72 / 2540 gives 595, but without the 18 it would give 594.
constexpr UnitScale kMillimetre = {1, 254, 720, 18, 2540};
constexpr DWORD kPointsPerInch = 72;

const UnitScale& ScaleOf(SizeUnit unit) { return unit == SizeUnit::kInch ? kInch : kMillimetre; }

// A field's text is read into a buffer of this size, so at most 31 characters of it count.
constexpr int kFieldText = 32;
// The largest value of a signed 16-bit position.
constexpr int16_t kLargestSpinPosition = 0x7FFF;

DWORD PowerOfTen(int exponent) {
  DWORD power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Only the separator's first character is matched, because ParseFieldNumber takes a single char.
std::optional<DWORD> ParseField(HWND dialog, int edit, int decimals) {
  char text[kFieldText];
  GetDlgItemText(dialog, edit, text, kFieldText);
  return ParseFieldNumber(text, decimals, LocaleDecimalSeparator()[0]);
}

}  // namespace

int Decimals(SizeUnit unit) { return ScaleOf(unit).decimals; }

// The array starts as zeros and at most three characters are copied, so the result is terminated
// even when the locale's separator is longer.
DecimalSeparator SeparatorFrom(const char* decimal_point) {
  DecimalSeparator separator{};
  if (decimal_point == nullptr || decimal_point[0] == '\0') decimal_point = ".";
  std::strncpy(separator.data(), decimal_point, separator.size() - 1);
  separator.back() = '\0';
  return separator;
}

DecimalSeparator LocaleDecimalSeparator() { return SeparatorFrom(std::localeconv()->decimal_point); }

std::string FormatSize(WORD points, SizeUnit unit, std::string_view separator) {
  const UnitScale& scale = ScaleOf(unit);
  // One digit more than is shown, so that adding 5 rounds the last shown digit. In inches the step
  // is 1000: 612 points give 8500 + 5 = 8505, split into 8 and 505 / 10 = 50.
  const DWORD step = PowerOfTen(scale.decimals + 1);
  // 65535 points × 254 × 100 stays inside 32 bits.
  const DWORD rounded = DWORD{points} * scale.factor * step / scale.divisor + 5;
  const DWORD integer_part = rounded / step;
  const DWORD fraction = rounded % step / 10;
  char format[16];
  // Builds the format for the second call, "%u%s%02.2u" for inches. The zero padding matters: a
  // fraction of 5 must print as "05", or 8.05 would read as 8.5.
  std::snprintf(format, sizeof format, "%%u%%s%%0%d.%du", scale.decimals, scale.decimals);
  // A string_view need not be terminated, but %s needs a terminator.
  const std::string separator_text(separator);
  char text[kFieldText];
  std::snprintf(text, sizeof text, format, integer_part, separator_text.c_str(), fraction);
  return text;
}

// Empty text gives 0, and the digits before the separator may be left out: ".5" is 50 with two
// decimals.
std::optional<DWORD> ParseFieldNumber(std::string_view text, int decimals, char separator) {
  assert(decimals >= 0 && decimals <= 3);
  uint64_t integer_part = 0;
  std::size_t at = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    integer_part = integer_part * 10 + static_cast<uint64_t>(text[at] - '0');
    // Tested at each digit, so the 64-bit sum cannot wrap however long the run of digits is.
    if (integer_part > 0xFFFFFFFFu) return std::nullopt;
  }
  DWORD fraction = 0;
  int fraction_digits = 0;
  if (at < text.size() && text[at] == separator) {
    for (++at; at < text.size() && IsDigit(text[at]); ++at) {
      // The surplus digits are still stepped over, so that the end-of-text test below accepts
      // them.
      if (fraction_digits == decimals) continue;  // digits beyond the decimals count for nothing
      fraction = fraction * 10 + static_cast<DWORD>(text[at] - '0');
      ++fraction_digits;
    }
  }
  // Anything left over, such as a sign, a space or a second separator, rejects the whole text.
  if (at != text.size()) return std::nullopt;
  const uint64_t whole = integer_part * PowerOfTen(decimals);
  // Scales a short fraction up to the full decimals: "8.5" adds 5 × 10 to 800, while "8.05" has
  // both digits and adds 5 × 1.
  const uint64_t number = whole + uint64_t{fraction} * PowerOfTen(decimals - fraction_digits);
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<DWORD>(number);
}

std::optional<WORD> PointsFromNumber(DWORD number, SizeUnit unit) {
  const UnitScale& scale = ScaleOf(unit);
  // The product is taken in 64 bits because a 32-bit number times 720 can exceed 32 bits.
  const uint64_t points = (uint64_t{number} * 10 + scale.rounding) * kPointsPerInch / scale.per_unit;
  if (points > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(points);
}

void ShowSizes(HWND dialog, int first_edit, std::span<const WORD> points, SizeUnit unit) {
  const DecimalSeparator separator = LocaleDecimalSeparator();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string text = FormatSize(points[i], unit, separator.data());
    SetDlgItemText(dialog, first_edit + static_cast<int>(i), text.c_str());
  }
}

// Sizes are stored as they are read, so after a failure the entries before the bad field hold new
// values and the rest keep their old ones.
BOOL ReadSizes(HWND dialog, int first_edit, std::span<WORD> points, SizeUnit unit) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int edit = first_edit + static_cast<int>(i);
    const std::optional<DWORD> number = ParseField(dialog, edit, Decimals(unit));
    const std::optional<WORD> size = number ? PointsFromNumber(*number, unit) : std::nullopt;
    if (!size) {
      SetFocus(GetDlgItem(dialog, edit));
      SendDlgItemMessage(dialog, edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      MessageBeep(0);
      return FALSE;
    }
    points[i] = *size;
  }
  return TRUE;
}

void UpdateSpins(HWND dialog, int first_edit, int first_spin, int count, int decimals) {
  for (int i = 0; i < count; ++i) {
    const std::optional<DWORD> number = ParseField(dialog, first_edit + i, decimals);
    // A half-typed or invalid field leaves its spin control where it was.
    if (!number) continue;
    // Limited before the cast to 16 bits: 40000 becomes 32767, where the cast alone would leave a
    // pattern that is negative as a signed position.
    const auto position = static_cast<WORD>(std::min<DWORD>(*number, kLargestSpinPosition));
    SendDlgItemMessage(dialog, first_spin + i, UDM_SETPOS, 0, MAKELPARAM(position, 0));
  }
}

}  // namespace keyword_controls
