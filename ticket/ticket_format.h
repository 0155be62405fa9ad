// SPDX-License-Identifier: Apache-2.0
// The one place where ticket lines are made: "%%TARKEN: ", the keyword, a space, the value, CR LF,
// appended to the session's ticket buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "plugin/oem_session.h"

namespace ticket {

// The longest keyword plus value of a text line, and the longest keyword of a number line.
inline constexpr std::size_t kTextLineLimit = 235;
inline constexpr std::size_t kNumberKeywordLimit = 255;

}  // namespace ticket

// Appends a line with a text value, unless keyword and value together are longer than 235
// characters. A CR or LF in the value becomes a space, so a value can never end its comment line
// early and hand the rest of the text to the PostScript interpreter.
void FormatTextLine(OemSession& session, std::string_view keyword, std::string_view value);

// Appends a line with a signed decimal value, unless the keyword is longer than 255 characters.
void FormatNumberLine(OemSession& session, std::string_view keyword, int16_t number);
