// SPDX-License-Identifier: Apache-2.0
// PAPPL's own values of the standard attributes that it keeps for a printer, and IPP's keywords
// of them: its colour modes and sides (bits of pappl_color_mode_t and pappl_sides_t), and its
// finishings (bits of pappl_finishings_t, IPP's "finishings" enum values). What each keyword sets
// on a copier is the table of options/standard_attributes.h; this is only PAPPL's spelling. And
// the text of an IPP attribute's values, as the application reads a job's and a printer's.
#pragma once

#include <pappl/pappl.h>

#include <string>
#include <string_view>

namespace tarken::printer_app {

// PAPPL's bit of a colour mode or sides keyword; 0 for a keyword PAPPL has no bit for.
pappl_color_mode_t ColorModeOf(std::string_view keyword);
pappl_sides_t SidesOf(std::string_view keyword);
// The keyword of one of PAPPL's bits; null for none.
const char* ColorModeKeyword(pappl_color_mode_t mode);
const char* SidesKeyword(pappl_sides_t sides);
// PAPPL's bit of a "finishings" enum value, PAPPL_FINISHINGS_NONE for the values it has none for.
pappl_finishings_t FinishingOf(int number);

// The attribute's values as IPP writes them (keywords, numbers, texts; a list comma-separated), cut
// at 1023 bytes.
std::string ValueText(ipp_attribute_t* attribute);

}  // namespace tarken::printer_app
