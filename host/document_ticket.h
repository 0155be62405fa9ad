// SPDX-License-Identifier: Apache-2.0
// Whether the ticket lines in a document's header are a whole job ticket, which a print service
// keeps (a job that comes ticketed from a client), or only lines that look like one.
//
// A whole ticket is what the plug-in writes for the printer's model, and nothing less or more: one
// run of consecutive header lines "%%TARKEN: KEYWORD VALUE", each ended by LF or CR LF and holding
// no other CR (an empty value may have lost its space, as the print service's PostScript filter
// trims the ends of lines), with exactly the keywords of the plug-in's own ticket in its order, and no other
// "%%TARKEN:" line after them in the header; at most 2048 bytes, as the plug-in's ticket. A forged
// single line, a line without its space, a cut or reordered ticket, CR-only line ends or an
// over-long line are therefore no ticket: they stay in the document as its text and the job gets
// its own ticket.
#pragma once

#include <string>
#include <string_view>

namespace tarken::host {

// The most a whole ticket holds.
inline constexpr std::size_t kLongestTicket = 2048;

// `header` is the document's header from its first "%%TARKEN:" line on (at most kLongestTicket + 1
// bytes of it are needed), `ticket_lines` how many of the header's lines begin with "%%TARKEN:",
// `own_ticket` the plug-in's ticket for the job. Empty when the lines are a whole ticket; else
// why not, for the job's log.
std::string WhyNotAWholeTicket(std::string_view header, std::size_t ticket_lines, std::string_view own_ticket);

}  // namespace tarken::host
