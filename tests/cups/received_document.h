// SPDX-License-Identifier: Apache-2.0
// What the end-to-end tests check in a document that the printer received: where its job tickets
// are, its pages in order, and whether Ghostscript renders it.
#pragma once

#include <string>
#include <vector>

namespace cups_test {

// Writes the PostScript program `postscript` as a PDF file at `path`, with Ghostscript, and returns
// the path; throws std::runtime_error when it cannot.
std::string WritePdf(const std::string& postscript, const std::string& path);

// The runs of consecutive "%%TARKEN: " lines of a document (lines end in CR, LF or CR LF).
struct TicketPlacement {
  std::vector<std::string> tickets;  // each run, its lines' bytes as they stand, line ends included
  bool at_end_of_header = false;     // the first run stands just before "%%EndComments"
  bool in_header = false;            // the first run stands before "%%EndComments"
};
TicketPlacement FindTickets(const std::string& document);

// The ticket's lines as pstops copies header comments: each line without its trailing spaces,
// ended by LF.
std::string AsCopiedByPstops(const std::string& ticket);

// The number of "%%Page:" comments.
int PageCount(const std::string& document);

// How many copies the document asks the device for: the count of the last "*NumCopies N" feature
// that the print service's chain writes into it (pstops, pdftops), else 1.
int CopiesAsked(const std::string& document);

// The texts that the test documents show, "(One) show" and the like, in the order they stand.
std::vector<std::string> ShownTexts(const std::string& document);

// Whether Ghostscript finds colour ink (cyan, magenta or yellow) on any page of the document, as
// against black only.
bool PrintsInColour(const std::string& document);

// Ghostscript's complaint when it cannot render the document on its null device; empty when it
// renders without error.
std::string RenderingError(const std::string& document);

}  // namespace cups_test
