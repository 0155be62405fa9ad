// SPDX-License-Identifier: Apache-2.0
// The document scanner: where the header ends and pages start, what data sections hide, with every
// line ending and every way of cutting the document into pieces.
#include "host/dsc_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "host/dsc_data_section.h"

namespace {

using tarken::host::DscEvents;
using tarken::host::DscScanner;

// Writes the document back with "<END>" where the header ends, "<PAGE>" where a page starts and
// "<TICKET>" before each ticket line of the header.
class MarkedCopy final : public DscEvents {
 public:
  // Data and the markers go into one string, so a comparison checks the order of the callbacks as
  // well as the bytes. The header's end, for example, must be reported before the line that ends
  // it is passed on.
  void Data(const char* bytes, std::size_t size) override { text.append(bytes, size); }
  void HeaderEnd() override { text += "<END>"; }
  void NextPage() override { text += "<PAGE>"; }
  void HeaderTicketLine() override { text += "<TICKET>"; }
  std::string text;
};

// Feeds the document in pieces of `piece` bytes, giving back to the scanner what it leaves.
std::string ScanInPieces(const std::string& document, std::size_t piece) {
  MarkedCopy copy;
  DscScanner scanner(copy);
  std::string held;
  // The end is tested inside the loop, so that even an empty document gets one scan with `end`
  // set. Five bytes in pieces of 2 are fed as 2, 2 and 1, and only the third scan has `end` set. A
  // piece of 0 would never finish a document that has bytes.
  for (std::size_t at = 0;;) {
    const std::size_t count = std::min(piece, document.size() - at);
    held += document.substr(at, count);
    at += count;
    const bool end = at == document.size();
    // Scan returns how many bytes it has used. The rest stays at the front of `held` and is
    // offered again with the next piece joined on.
    held.erase(0, scanner.Scan(held.data(), held.size(), end));
    // What is left over must stay below this limit however long a line is, so a caller can bound
    // its buffer. At the end nothing may be left.
    EXPECT_LT(held.size(), DscScanner::kLongestLineStart);
    if (end) {
      EXPECT_TRUE(held.empty());
      break;
    }
  }
  return copy.text;
}

// Feeds the document in two pieces cut at `cut`.
std::string ScanCutAt(const std::string& document, std::size_t cut) {
  MarkedCopy copy;
  DscScanner scanner(copy);
  // A cut of 0 makes the first scan empty, and a cut at the document's size makes the second one
  // bring no new bytes, only the news that the document has ended.
  std::string held = document.substr(0, cut);
  held.erase(0, scanner.Scan(held.data(), held.size(), false));
  held += document.substr(cut);
  EXPECT_EQ(scanner.Scan(held.data(), held.size(), true), held.size());
  return copy.text;
}

// The text with its LFs made `line_end`, and "<CRLF>" (the line end that the scanner adds) a CR LF.
std::string WithLineEnds(const std::string& text, const std::string& line_end) {
  std::string converted;
  // Only LFs are converted; a CR already in the text stays as it is.
  for (const char c : text) converted += c == '\n' ? line_end : std::string(1, c);
  // This must follow the LF conversion, or the LF put in here would itself be turned into
  // `line_end`. The loop ends because the replacement never contains the placeholder, whose length
  // is the 6.
  for (std::size_t at; (at = converted.find("<CRLF>")) != std::string::npos;) converted.replace(at, 6, "\r\n");
  return converted;
}

// `marked` is `document` plus markers, both written with LF and converted together by
// WithLineEnds. To add a case, put a marker directly before the line that causes it.
struct Case {
  const char* name;
  std::string document;
  std::string marked;
};

// The first page gets no marker, because NextPage stands for a change of page: three pages give
// two markers. A header whose last line has no line end gains CR LF before the end marker,
// whatever line ends the document uses.
const std::vector<Case>& Cases() {
  // In the case of data lines that look like structure, "4 Hex Lines" covers page 5, the
  // BeginDocument, the EndComments and page 6. Page 2 is therefore the next real page, and the
  // BeginDocument in the data opens no nesting. In the embedded document, the inner EndDocument
  // closes only the inner level, so the first "Page: 2 2" is still hidden and the second one
  // counts. In the mixed case a lone CR and a lone LF each end one of the 3 data lines.
  static const std::vector<Case> cases = {
      {"three pages",
       "%!PS-Adobe-3.0\n%%Title: Report\n%%Pages: 3\n%%EndComments\n%%BeginProlog\n/a 1 def\n"
       "%%EndProlog\n%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n%%Page: 3 3\nshowpage\n"
       "%%Trailer\n%%EOF\n",
       "%!PS-Adobe-3.0\n%%Title: Report\n%%Pages: 3\n<END>%%EndComments\n%%BeginProlog\n/a 1 def\n"
       "%%EndProlog\n%%Page: 1 1\nshowpage\n<PAGE>%%Page: 2 2\nshowpage\n<PAGE>%%Page: 3 3\nshowpage\n"
       "%%Trailer\n%%EOF\n"},
      {"header ended by a line of code", "%!PS\n%%Title: x\n/a 1 def\n%%EndComments\n%%Page: 1 1\n",
       "%!PS\n%%Title: x\n<END>/a 1 def\n%%EndComments\n%%Page: 1 1\n"},
      {"header ended by a blank line", "%!PS\n\n%%Page: 1 1\n", "%!PS\n<END>\n%%Page: 1 1\n"},
      {"header ended by the prolog", "%!PS\n%%Pages: 1\n%%BeginProlog\n%%Page: 1 1\n%%Page: 2 2\n",
       "%!PS\n%%Pages: 1\n<END>%%BeginProlog\n%%Page: 1 1\n<PAGE>%%Page: 2 2\n"},
      {"header ended by a page", "%!PS\n%%Page: 1 1\nshowpage\n%%Page: 2 2\n",
       "%!PS\n<END>%%Page: 1 1\nshowpage\n<PAGE>%%Page: 2 2\n"},
      {"embedded document",
       "%!PS\n%%EndComments\n%%Page: 1 1\n%%BeginDocument: logo.eps\n%!PS-Adobe-3.0 EPSF-3.0\n"
       "%%EndComments\n%%Page: 1 1\n%%BeginDocument: inner\n%%EndDocument\n%%Page: 2 2\n"
       "%%EndDocument\n%%Page: 2 2\n",
       "%!PS\n<END>%%EndComments\n%%Page: 1 1\n%%BeginDocument: logo.eps\n%!PS-Adobe-3.0 EPSF-3.0\n"
       "%%EndComments\n%%Page: 1 1\n%%BeginDocument: inner\n%%EndDocument\n%%Page: 2 2\n"
       "%%EndDocument\n<PAGE>%%Page: 2 2\n"},
      {"comments that do not start their line",
       "%!PS\n%%EndComments\n%%Page: 1 1\n(%%Page: 9 9) show % %%Page: 8 8\n %%Page: 7 7\n",
       "%!PS\n<END>%%EndComments\n%%Page: 1 1\n(%%Page: 9 9) show % %%Page: 8 8\n %%Page: 7 7\n"},
      {"an end of comments after the header is only a comment", "%!PS\nx\n%%EndComments\n",
       "%!PS\n<END>x\n%%EndComments\n"},
      {"all header, last line ended", "%!PS\n%%Title: x\n", "%!PS\n%%Title: x\n<END>"},
      {"all header, last line not ended", "%!PS\n%%Title: x", "%!PS\n%%Title: x<CRLF><END>"},
      {"a ticket already in the header",
       "%!PS\n%%Title: x\n%%TARKEN: DocOwner Ann\n%%TARKEN: Gamma 4\n%%EndComments\n%%TARKEN: late\n",
       "%!PS\n%%Title: x\n<TICKET>%%TARKEN: DocOwner Ann\n<TICKET>%%TARKEN: Gamma 4\n<END>%%EndComments\n"
       "%%TARKEN: late\n"},
      {"a ticket word that does not start its line", "%!PS\n% %%TARKEN: x\n%%TARKENS\n",
       "%!PS\n% %%TARKEN: x\n%%TARKENS\n<END>"},
      {"no pages", "%!PS\n%%EndComments\n0 0 moveto\nshowpage\n", "%!PS\n<END>%%EndComments\n0 0 moveto\nshowpage\n"},
      {"lines of data that look like structure",
       "%!PS\n%%EndComments\n%%Page: 1 1\n%%BeginData: 4 Hex Lines\n%%Page: 5 5\n%%BeginDocument: x\n"
       "%%EndComments\n%%Page: 6 6\n%%EndData\n%%Page: 2 2\n%%BeginData: 1 ASCII Lines\n%%Page: 7 7\n"
       "%%Page: 3 3\n",
       "%!PS\n<END>%%EndComments\n%%Page: 1 1\n%%BeginData: 4 Hex Lines\n%%Page: 5 5\n%%BeginDocument: x\n"
       "%%EndComments\n%%Page: 6 6\n%%EndData\n<PAGE>%%Page: 2 2\n%%BeginData: 1 ASCII Lines\n%%Page: 7 7\n"
       "<PAGE>%%Page: 3 3\n"},
      {"a data section ends the header",
       "%!PS\n%%Title: x\n%%BeginData: 1 Hex Lines\n%%EndComments\n%%EndData\n%%Page: 1 1\n%%Page: 2 2\n",
       "%!PS\n%%Title: x\n<END>%%BeginData: 1 Hex Lines\n%%EndComments\n%%EndData\n%%Page: 1 1\n"
       "<PAGE>%%Page: 2 2\n"},
      {"a section counted past the end makes the rest data",
       "%!PS\n%%Page: 1 1\n%%BeginData: 99999999999999999999999 Binary Lines\n%%Page: 2 2\n",
       "%!PS\n<END>%%Page: 1 1\n%%BeginData: 99999999999999999999999 Binary Lines\n%%Page: 2 2\n"},
      {"mixed line ends",
       "%!PS\n%%Title: x\r%%EndComments\n%%Page: 1 1\r%%BeginData: 3 Hex Lines\n%%Page: 7 7\r"
       "%%Page: 8 8\n%%Page: 9 9\r%%Page: 2 2\n",
       "%!PS\n%%Title: x\r<END>%%EndComments\n%%Page: 1 1\r%%BeginData: 3 Hex Lines\n%%Page: 7 7\r"
       "%%Page: 8 8\n%%Page: 9 9\r<PAGE>%%Page: 2 2\n"},
      {"lines that declare no section",
       "%!PS\n%%Page: 1 1\n%%BeginData: many\n%%Page: 2 2\n%%BeginData:\n%%Page: 3 3\n"
       "%%BeginBinary: 0\n%%Page: 4 4\n",
       "%!PS\n<END>%%Page: 1 1\n%%BeginData: many\n<PAGE>%%Page: 2 2\n%%BeginData:\n<PAGE>%%Page: 3 3\n"
       "%%BeginBinary: 0\n<PAGE>%%Page: 4 4\n"},
  };
  return cases;
}

TEST(DscScanner, FindsTheHeaderEndAndThePagesHoweverTheDocumentIsCut) {
  for (const Case& c : Cases()) {
    for (const std::string line_end : {"\n", "\r\n", "\r"}) {
      const std::string document = WithLineEnds(c.document, line_end);
      const std::string marked = WithLineEnds(c.marked, line_end);
      const std::string label = std::string(c.name) + " with line end " +
                                (line_end == "\n"   ? "LF"
                                 : line_end == "\r" ? "CR"
                                                    : "CR LF");
      // Small pieces split the keywords in many places at once, and pieces of 1 also part a CR
      // from its LF, which must still count as one line end.
      for (std::size_t piece = 1; piece <= 24; ++piece) {
        ASSERT_EQ(ScanInPieces(document, piece), marked) << label << ", pieces of " << piece;
      }
      // A single cut at each position, both ends included, finds errors that depend on one exact
      // offset within longer runs of bytes.
      for (std::size_t cut = 0; cut <= document.size(); ++cut) {
        ASSERT_EQ(ScanCutAt(document, cut), marked) << label << ", cut at " << cut;
      }
      ASSERT_EQ(ScanInPieces(document, document.size()), marked) << label << ", whole";
    }
  }
}

TEST(DscScanner, SkipsBinaryDataOfTheDeclaredSize) {
  // Binary data holds every kind of line end and lines that look like structure.
  const std::string data("\r\n%%Page: 7 7\r%%BeginDocument\n\0%%Page: 8 8\n\r\r%%EndDocument", 59);
  for (const std::string line_end : {"\n", "\r\n", "\r"}) {
    for (const std::string keyword : {"%%BeginBinary: ", "%%BeginData: "}) {
      // The count starts after the line end of this line. With CR LF the LF still belongs to the
      // line end, while with CR alone the CR that opens the data is already data.
      const std::string declared =
          keyword + std::to_string(data.size()) + (keyword == "%%BeginData: " ? " Binary Bytes" : "") + line_end;
      // The same EndBinary follows both keywords, so the section has to end by its count and not
      // by a matching end comment. The LF before it lies outside the count.
      const std::string body = "%%Page: 1 1\n" + declared + data + "\n%%EndBinary\n%%Page: 2 2\n";
      const std::string document = "%!PS\n%%EndComments\n" + body;
      const std::string marked =
          "%!PS\n<END>%%EndComments\n%%Page: 1 1\n" + declared + data + "\n%%EndBinary\n<PAGE>%%Page: 2 2\n";
      for (std::size_t piece = 1; piece <= 24; ++piece) {
        ASSERT_EQ(ScanInPieces(document, piece), marked) << declared << ", pieces of " << piece;
      }
      for (std::size_t cut = 0; cut <= document.size(); ++cut) {
        ASSERT_EQ(ScanCutAt(document, cut), marked) << declared << ", cut at " << cut;
      }
    }
  }
}

TEST(DscScanner, ADataSectionLineLongerThanAnyCommentIsPassedOnWhole) {
  // The line is over 1000 bytes, so in pieces of 100 it spans more than ten scans. Its start must
  // still declare one line of data: page 9 is hidden and page 2 is marked, while ScanInPieces
  // checks that the long line is not hoarded.
  const std::string declared = "%%BeginData: 1 Hex Lines " + std::string(1000, 'x') + "\n";
  const std::string document = "%!PS\n%%Page: 1 1\n" + declared + "%%Page: 9 9\n%%Page: 2 2\n";
  const std::string marked = "%!PS\n<END>%%Page: 1 1\n" + declared + "%%Page: 9 9\n<PAGE>%%Page: 2 2\n";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, document.size()}) {
    EXPECT_EQ(ScanInPieces(document, piece), marked) << "pieces of " << piece;
  }
}

TEST(ParseDataSection, ReadsTheCountAndItsUnit) {
  using tarken::host::ParseDataSection;
  // `count` and `in_lines` are not compared when `declares` is false.
  struct LineCase {
    const char* line;
    bool declares;
    uint64_t count;
    bool in_lines;
  };
  // The unit is bytes unless BeginData says Lines; after BeginBinary the word Lines changes
  // nothing. 18446744073709551616 is one more than a uint64_t can hold and is held at UINT64_MAX
  // rather than wrapping to 0. The number must be all digits, so "12a" and "-1" declare nothing,
  // and the keyword must end in its colon.
  const LineCase cases[] = {
      {"%%BeginData: 120 Hex Lines", true, 120, true},
      {"%%BeginData: 120 Binary Bytes", true, 120, false},
      {"%%BeginData:\t7", true, 7, false},
      {"%%BeginData: 7 ASCII", true, 7, false},
      {"%%BeginBinary: 5000", true, 5000, false},
      {"%%BeginBinary: 5000 Lines", true, 5000, false},
      {"%%BeginData: 18446744073709551616 Hex Bytes", true, UINT64_MAX, false},
      {"%%BeginData: 12a Hex Bytes", false, 0, false},
      {"%%BeginData: -1", false, 0, false},
      {"%%BeginData:", false, 0, false},
      {"%%BeginDataX: 5", false, 0, false},
      {"%%BeginBinary 5", false, 0, false},
  };
  for (const LineCase& c : cases) {
    const auto section = ParseDataSection(c.line);
    // An assertion, because the fields read below exist only if a section was returned.
    ASSERT_EQ(section.has_value(), c.declares) << c.line;
    if (!section) continue;
    EXPECT_EQ(section->count, c.count) << c.line;
    EXPECT_EQ(section->in_lines, c.in_lines) << c.line;
  }
}

}  // namespace
