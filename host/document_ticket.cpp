// SPDX-License-Identifier: Apache-2.0
#include "host/document_ticket.h"

#include <vector>

namespace tarken::host {
namespace {

constexpr std::string_view kTicketLineStart = "%%TARKEN: ";

// The lines of the text, each without its LF; the last one may lack it, and is then no whole line.
std::vector<std::string_view> Lines(std::string_view text, bool& last_is_whole) {
  std::vector<std::string_view> lines;
  last_is_whole = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      last_is_whole = false;
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The keyword of a well-formed ticket line ("%%TARKEN: KEYWORD VALUE" less its LF), else empty.
// A line whose empty value lost the space before it ("%%TARKEN: KEYWORD") is well formed too: the
// print service's PostScript filter trims the spaces at the ends of the header's lines.
std::string_view Keyword(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with(kTicketLineStart) || line.find('\r') != std::string_view::npos) return {};
  line.remove_prefix(kTicketLineStart.size());
  return line.substr(0, line.find(' '));
}

}  // namespace

std::string WhyNotAWholeTicket(std::string_view header, std::size_t ticket_lines, std::string_view own_ticket) {
  bool own_whole = true;
  std::vector<std::string_view> wanted = Lines(own_ticket, own_whole);
  bool last_whole = true;
  const std::vector<std::string_view> lines = Lines(header.substr(0, kLongestTicket + 1), last_whole);
  std::size_t ticket_bytes = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string_view keyword = Keyword(wanted[i]);
    const std::string position = "line " + std::to_string(i + 1) + " of the ticket";
    if (i >= lines.size())
      return "the document's ticket ends before its " + position + " (" + std::string(keyword) + ")";
    if (i + 1 == lines.size() && !last_whole) {
      return "the document's " + position + " has no line end (LF) within a ticket's " +
             std::to_string(kLongestTicket) + " bytes";
    }
    const std::string_view found = Keyword(lines[i]);
    if (found.empty()) return "the document's " + position + " is not a ticket line \"%%TARKEN: KEYWORD VALUE\"";
    if (found != keyword) {
      return "the document's " + position + " is " + std::string(found) + ", not " + std::string(keyword);
    }
    ticket_bytes += lines[i].size() + 1;
  }
  if (ticket_bytes > kLongestTicket) return "the document's ticket is longer than a ticket can be";
  if (ticket_lines != wanted.size()) return "the document's header holds more ticket lines than a ticket";
  return {};
}

}  // namespace tarken::host
