// SPDX-License-Identifier: Apache-2.0
#include "printer_app/pappl_keywords.h"

#include <array>
#include <span>

namespace tarken::printer_app {
namespace {

// Translates between PAPPL's bits and IPP's values by searching small constant tables. The colour
// mode and sides tables share one row type and serve both directions, BitOf and KeywordOf, so one
// new row makes a keyword known both ways. Finishings are matched by number and looked up in one
// direction only. ValueText stands apart and formats an attribute through a fixed buffer.
template <typename Bit>
struct Spelling {
  Bit bit;
  const char* keyword;
};

constexpr Spelling<pappl_color_mode_t> kColorModes[] = {
    {PAPPL_COLOR_MODE_AUTO, "auto"},
    {PAPPL_COLOR_MODE_AUTO_MONOCHROME, "auto-monochrome"},
    {PAPPL_COLOR_MODE_BI_LEVEL, "bi-level"},
    {PAPPL_COLOR_MODE_COLOR, "color"},
    {PAPPL_COLOR_MODE_MONOCHROME, "monochrome"},
    {PAPPL_COLOR_MODE_PROCESS_MONOCHROME, "process-monochrome"},
};
constexpr Spelling<pappl_sides_t> kSides[] = {
    {PAPPL_SIDES_ONE_SIDED, "one-sided"},
    {PAPPL_SIDES_TWO_SIDED_LONG_EDGE, "two-sided-long-edge"},
    {PAPPL_SIDES_TWO_SIDED_SHORT_EDGE, "two-sided-short-edge"},
};
struct Finishing {
  pappl_finishings_t bit;
  int number;
};
constexpr Finishing kFinishings[] = {
    {PAPPL_FINISHINGS_PUNCH, IPP_FINISHINGS_PUNCH},
    {PAPPL_FINISHINGS_STAPLE, IPP_FINISHINGS_STAPLE},
    {PAPPL_FINISHINGS_TRIM, IPP_FINISHINGS_TRIM},
};

template <typename Bit>
Bit BitOf(std::span<const Spelling<Bit>> table, std::string_view keyword) {
  for (const Spelling<Bit>& entry : table) {
    if (keyword == entry.keyword) return entry.bit;
  }
  // A value-initialised bit is 0, which callers test for as "unknown keyword".
  return Bit{};
}

template <typename Bit>
const char* KeywordOf(std::span<const Spelling<Bit>> table, Bit bit) {
  for (const Spelling<Bit>& entry : table) {
    // Compares the whole value, not a mask: two sides bits set together match no row and give
    // null.
    if (entry.bit == bit) return entry.keyword;
  }
  return nullptr;
}

}  // namespace

// The template argument is written out because it cannot be deduced from an array passed as a
// span.
pappl_color_mode_t ColorModeOf(std::string_view keyword) { return BitOf<pappl_color_mode_t>(kColorModes, keyword); }
pappl_sides_t SidesOf(std::string_view keyword) { return BitOf<pappl_sides_t>(kSides, keyword); }
const char* ColorModeKeyword(pappl_color_mode_t mode) { return KeywordOf<pappl_color_mode_t>(kColorModes, mode); }
const char* SidesKeyword(pappl_sides_t sides) { return KeywordOf<pappl_sides_t>(kSides, sides); }
pappl_finishings_t FinishingOf(int number) {
  for (const Finishing& entry : kFinishings) {
    if (entry.number == number) return entry.bit;
  }
  return PAPPL_FINISHINGS_NONE;
}

std::string ValueText(ipp_attribute_t* attribute) {
  // The last byte is for the terminator; a longer text is cut without notice, as the returned
  // length is not used.
  std::array<char, 1024> text{};
  ippAttributeString(attribute, text.data(), text.size());
  return text.data();
}

}  // namespace tarken::printer_app
