// SPDX-License-Identifier: Apache-2.0
#include "ticket/ticket_format.h"

#include <cstring>
#include <string>

namespace {

// Appends whole lines to the session's NUL-terminated ticket buffer, finding the end of the text
// anew on each call, so no write position is kept. Both formatters check their limit and then go
// through AppendLine. A line that is too long or does not fit is dropped without a report, never
// cut.
constexpr std::string_view kLinePrefix = "%%TARKEN: ";
constexpr std::string_view kLineEnd = "\r\n";

// Appends one whole line, or nothing when the line and the terminating NUL would not fit.
void AppendLine(OemSession& session, std::string_view keyword, std::string_view value) {
  char* buffer = session.TicketBuffer;
  const std::size_t used = strnlen(buffer, kTicketBufferSize);
  const std::size_t line_length = kLinePrefix.size() + keyword.size() + 1 + value.size() + kLineEnd.size();
  // "Sharpness" with value 3 takes 10 + 9 + 1 + 1 + 2 = 23 characters, plus 1 for the NUL. A
  // buffer without a NUL counts as full and is left alone.
  if (used + line_length + 1 > kTicketBufferSize) return;
  char* out = buffer + used;
  for (std::string_view part : {kLinePrefix, keyword, std::string_view(" ")}) {
    out = std::copy(part.begin(), part.end(), out);
  }
  // One character replaces one, so line_length stays right.
  for (char c : value) *out++ = (c == '\r' || c == '\n') ? ' ' : c;
  out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
  *out = '\0';
}

}  // namespace

void FormatTextLine(OemSession& session, std::string_view keyword, std::string_view value) {
  // Exactly 235 still passes: "Password" leaves 227 characters for its value.
  if (keyword.size() + value.size() > ticket::kTextLineLimit) return;
  AppendLine(session, keyword, value);
}

void FormatNumberLine(OemSession& session, std::string_view keyword, int16_t number) {
  if (keyword.size() > ticket::kNumberKeywordLimit) return;
  AppendLine(session, keyword, std::to_string(number));
}
