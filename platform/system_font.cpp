// SPDX-License-Identifier: Apache-2.0
#include "platform/system_font.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char kFirstCharacter = ' ';
constexpr char kLastCharacter = '~';

// Widths in pixels of the characters from space to tilde, eight a row.
// clang-format off
constexpr std::array<uint8_t, kLastCharacter - kFirstCharacter + 1> kWidths = {
    //   !  "  #  $  %   &  '
    4, 3, 5, 9, 7, 10, 9, 3,
    // (  )  *  +  ,  -  .  /
    4, 4, 7, 8, 3, 5, 3, 5,
    // 0 to 7
    7, 7, 7, 7, 7, 7, 7, 7,
    // 8  9  :  ;  <  =  >  ?
    7, 7, 3, 3, 8, 8, 8, 7,
    // @  A  B  C  D  E  F  G
    12, 9, 9, 9, 9, 8, 8, 10,
    // H  I  J  K  L  M   N  O
    9, 3, 6, 9, 7, 11, 9, 10,
    // P  Q   R  S  T  U  V  W
    8, 10, 9, 8, 9, 9, 9, 13,
    // X  Y  Z  [  \  ]  ^  _
    9, 9, 8, 4, 5, 4, 6, 7,
    // `  a  b  c  d  e  f  g
    4, 7, 7, 7, 7, 7, 4, 7,
    // h  i  j  k  l  m   n  o
    7, 3, 3, 7, 3, 11, 7, 7,
    // p  q  r  s  t  u  v  w
    7, 7, 5, 7, 4, 7, 7, 9,
    // x  y  z  {  |  }  ~
    7, 7, 7, 5, 3, 5, 8,
};
// clang-format on

constexpr SystemFontMetrics kMetrics = {
    .height = 16,
    .average_width = 7,
    .max_width = *std::max_element(kWidths.begin(), kWidths.end()),
};

}  // namespace

const SystemFontMetrics& SystemFont() { return kMetrics; }

int SystemFontCharacterWidth(char character) {
  if (character < kFirstCharacter || character > kLastCharacter) return kMetrics.average_width;
  return kWidths[static_cast<std::size_t>(character - kFirstCharacter)];
}

int SystemFontTextWidth(std::string_view text) {
  int width = 0;
  for (const char character : text) width += SystemFontCharacterWidth(character);
  return width;
}

}  // namespace platform
