// SPDX-License-Identifier: Apache-2.0
// Numeric size fields: a run of consecutive edit controls, each showing one size (held in points,
// 1/72 inch) as inches with two decimals or millimetres with one, with a spin control beside each.
//
// Sizes are 16-bit: a text whose size does not fit, or whose number is too large for the
// arithmetic, does not parse. The decimal separator is the locale's, "." when it has none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace keyword_controls {

enum class SizeUnit : uint8_t { kInch, kMillimetre };

int Decimals(SizeUnit unit);

// A decimal separator of up to three characters, terminated.
using DecimalSeparator = std::array<char, 4>;
// The separator from a locale's decimal point: "." for a null or empty one, else its first three
// characters.
DecimalSeparator SeparatorFrom(const char* decimal_point);
// The separator of the program's locale now.
DecimalSeparator LocaleDecimalSeparator();

// The size's text: its integer part, the separator, then its decimals. 612 points give "8.50"
// in inches; 595 points give "209.9" in millimetres.
std::string FormatSize(WORD points, SizeUnit unit, std::string_view separator);
// A field's number in units of the last decimal: digits, then optionally the separator's first
// character and digits of which the first `decimals` count ("8.5" is 850 with two decimals);
// nothing for any other text or a number beyond 32 bits.
std::optional<DWORD> ParseFieldNumber(std::string_view text, int decimals, char separator);
// The size in points of a field's number, truncated; nothing when it does not fit 16 bits.
std::optional<WORD> PointsFromNumber(DWORD number, SizeUnit unit);

// Sets field first_edit + i to the text of points[i].
void ShowSizes(HWND dialog, int first_edit, std::span<const WORD> points, SizeUnit unit);
// Reads field first_edit + i into points[i], in order. A field that does not parse gets the focus
// with its whole text selected, and a beep; the read stops there and returns 0. Otherwise 1.
BOOL ReadSizes(HWND dialog, int first_edit, std::span<WORD> points, SizeUnit unit);
// Sets the position of spin control first_spin + i to the number in field first_edit + i, for
// each of the `count` fields whose text parses (the largest position, 32767, for a larger one).
void UpdateSpins(HWND dialog, int first_edit, int first_spin, int count, int decimals);

}  // namespace keyword_controls
