// SPDX-License-Identifier: Apache-2.0
// Rotation of points by a table of sines. Angles are in tenths of a degree; a sine or cosine is a
// fraction packed in 32 bits: the numerator (signed) in the low word, the denominator in the high
// word. The table's fractions all have the denominator 255.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace keyword_controls {

inline constexpr WORD kSineDenominator = 255;
inline constexpr int kFullTurn = 3600;  // tenths of a degree

// Entry k, from 0 to 900: 255 × the sine of k tenths of a degree, rounded to the nearest integer,
// halves upward.
const std::array<uint8_t, 901>& SineTable();

// The angle brought into 0 to 3599 tenths of a degree, whatever its sign.
int NormalizeAngle(int32_t angle);

DWORD Sine(int32_t angle);
DWORD Cosine(int32_t angle);

// Turns the point (x, y) by the angle whose sine and cosine are given: x' = x·C − y·S and
// y' = x·S + y·C, each product a multiply-divide by the fraction rounded to the nearest integer.
// Returns x' in the low word and y' in the high word, each kept to 16 bits.
DWORD RotatePoint(int16_t x, int16_t y, DWORD sine, DWORD cosine);

}  // namespace keyword_controls
