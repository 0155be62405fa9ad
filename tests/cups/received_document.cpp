// SPDX-License-Identifier: Apache-2.0
#include "tests/cups/received_document.h"

#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/cups/print_service.h"
#include "tests/support/run_program.h"

namespace cups_test {

namespace {

// The document's lines, each with its line end.
std::vector<std::string> Lines(const std::string& document) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < document.size()) {
    // The search stops at whichever of CR and LF comes first. A last line without an end is kept
    // as it stands, and an empty document gives no lines.
    std::size_t end = document.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      end = document.size();
    } else {
      // CR LF counts as one end, so "a\r\nb" splits into "a\r\n" and "b". A CR that is the last
      // byte is compared as one character, fails to match and advances by 1.
      end += document.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    }
    lines.push_back(document.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

std::string WritePdf(const std::string& postscript, const std::string& path) {
  const test_support::ProgramResult made = test_support::RunProgram(
      SystemProgram("gs"), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + path, "-"},
      postscript);
  if (made.exit_code != 0) throw std::runtime_error("gs could not write " + path + ": " + made.err);
  return path;
}

TicketPlacement FindTickets(const std::string& document) {
  TicketPlacement placement;
  // State carried from line to line: whether the previous line was a ticket line, whether the
  // first run is over, and whether "%%EndComments" has passed.
  bool in_ticket = false;
  bool first_run_ended = false;
  bool header_ended = false;
  for (const std::string& line : Lines(document)) {
    const bool ticket_line = line.rfind("%%TARKEN: ", 0) == 0;
    if (ticket_line && !in_ticket) {
      if (placement.tickets.empty()) placement.in_header = !header_ended;
      placement.tickets.emplace_back();
    }
    if (ticket_line) placement.tickets.back() += line;
    // Only the line right after the first run decides at_end_of_header. With "%%Title" between the
    // run and "%%EndComments" it stays false while in_header is true; it also stays false when the
    // document ends inside the run.
    if (!ticket_line && in_ticket && !first_run_ended) {
      first_run_ended = true;
      placement.at_end_of_header = line.rfind("%%EndComments", 0) == 0;
    }
    header_ended = header_ended || line.rfind("%%EndComments", 0) == 0;
    in_ticket = ticket_line;
  }
  return placement;
}

std::string AsCopiedByPstops(const std::string& ticket) {
  std::string copied;
  for (std::string line : Lines(ticket)) {
    // On a line of nothing but spaces and its end, find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the whole line is erased and a bare LF remains.
    line.erase(line.find_last_not_of(" \r\n") + 1);
    copied += line + "\n";
  }
  return copied;
}

int PageCount(const std::string& document) {
  int pages = 0;
  std::istringstream lines(document);
  // The colon in the prefix keeps "%%Pages: 3" out of the count.
  for (std::string line; std::getline(lines, line);) pages += line.rfind("%%Page:", 0) == 0 ? 1 : 0;
  return pages;
}

int CopiesAsked(const std::string& document) {
  int copies = 1;
  const std::regex feature(R"(%RBIBeginNonPPDFeature: \*NumCopies ([0-9]+))");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), feature); it != std::sregex_iterator(); ++it) {
    // Each match overwrites the one before, so the last stands.
    copies = std::stoi((*it)[1]);
  }
  return copies;
}

std::vector<std::string> ShownTexts(const std::string& document) {
  std::vector<std::string> texts;
  const std::regex shown(R"(\((One|Two|Three)\) show)");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), shown); it != std::sregex_iterator(); ++it) {
    texts.push_back((*it)[1]);
  }
  return texts;
}

bool PrintsInColour(const std::string& document) {
  // The inkcov device prints a line of cyan, magenta, yellow and black coverage for each page; -q
  // keeps the startup banner out of that output.
  const test_support::ProgramResult coverage = test_support::RunProgram(
      SystemProgram("gs"), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=inkcov", "-sOutputFile=-", "-"},
      document);
  std::istringstream pages(coverage.out);
  for (std::string page; std::getline(pages, page);) {
    std::istringstream inks(page);
    double cyan = 0, magenta = 0, yellow = 0;
    // Black, the fourth number, is left unread: "0 0 0 0.02" is not colour. A line that does not
    // start with three numbers is passed over.
    if (inks >> cyan >> magenta >> yellow && (cyan > 0 || magenta > 0 || yellow > 0)) return true;
  }
  return false;
}

std::string RenderingError(const std::string& document) {
  const test_support::ProgramResult rendered = test_support::RunProgram(
      SystemProgram("gs"), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", "-"}, document);
  // A zero exit code is not enough: "Error" in either output stream also counts as a failure.
  if (rendered.exit_code == 0 && rendered.out.find("Error") == std::string::npos &&
      rendered.err.find("Error") == std::string::npos) {
    return {};
  }
  return "gs exited with " + std::to_string(rendered.exit_code) + ": " + rendered.out + rendered.err;
}

}  // namespace cups_test
