// SPDX-License-Identifier: Apache-2.0
// The job ticket: its lines for the stored options, through the export and for every model.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "abi/oem_exports.h"
#include "options/job_options.h"
#include "platform/global_memory.h"
#include "plugin/option_storage.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/session_fixture.h"
#include "tests/support/test_data.h"
#include "ticket/job_ticket.h"
#include "ticket/ticket_format.h"

namespace {

using options::Field;
using test_support::MessageBoxRecorder;
using test_support::ShownMessageBox;

// Builds job tickets from option records and checks their lines. Ticket goes the way of a host:
// the record is stored first, then the export is called at injection point 20 and returns a
// pointer and a length. TicketOf skips the export and builds the ticket for any model straight
// into the session's TicketBuffer. Lines and ValueOf then take the block apart into whole lines
// and keyword values. The last tests cover the line and buffer limits and what the export does
// with its two output pointers when there is no ticket to give.
class JobTicketTest : public test_support::SessionFixture {
 protected:
  // Stores the record in the recording host, as the pages would.
  void Store(const options::JobOptions& record) { StoreJobOptions(session(), record); }

  // The block that the export returns at injection point 20.
  std::string Ticket() {
    char* block = nullptr;
    WORD length = 0;
    EXPECT_EQ(insert_ps_before_(handle_, 20, &block, &length), 0);
    // A null block reads as an empty ticket, since a string can't be built from a null pointer.
    if (block == nullptr) return {};
    // The length decides where the block ends; no NUL is looked for.
    return std::string(block, length);
  }

  // The block of one model for a record.
  std::string TicketOf(const options::JobOptions& record, int model) {
    ticket::BuildTicket(session(), record, model);
    // Returns a copy, so the next build can reuse the buffer without changing this result.
    return session().TicketBuffer;
  }

  // Looked up by name in the loaded plug-in. The cast type comes from the declared export, so the
  // two signatures can't drift apart.
  decltype(&OEMINSERTPSBEFORE) insert_ps_before_ = plugin_.Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE");
};

std::vector<std::string> Lines(const std::string& block) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only a full carriage return and line feed pair ends a line. In "a\r\nb\r\n" start goes 0, 3, 6
  // and ends on the block's size; any text after the last pair would leave it short.
  for (std::size_t end; (end = block.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(block.substr(start, end - start));
  }
  EXPECT_EQ(start, block.size()) << "the block ends with a whole line";
  return lines;
}

// The value that the block writes for a keyword; "<absent>" when it has no such line.
std::string ValueOf(const std::string& block, const std::string& keyword) {
  // The trailing space keeps "Staple" from matching a "StaplePosition" line.
  const std::string prefix = "%%TARKEN: " + keyword + " ";
  for (const std::string& line : Lines(block)) {
    // Searching backwards from position 0 can match only at the start of the line, and the first
    // matching line wins.
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return "<absent>";
}

TEST_F(JobTicketTest, DefaultsTicketOfModel10ByteForByte) {
  Store(options::FirstTimeDefaults(10));
  const std::string expected = test_support::ReadTestData("model10_defaults.ticket");
  const std::string block = Ticket();
  EXPECT_EQ(block, expected);
  // The size and line count are fixed here as well, so a changed expectation file can't pass
  // unnoticed.
  EXPECT_EQ(block.size(), 1015u);
  EXPECT_EQ(Lines(block).size(), 38u);
}

TEST_F(JobTicketTest, ValueTables) {
  struct Case {
    Field field;
    int16_t value;
    const char* keyword;
    const char* written;
  };
  // Holds table entries together with values past either end. Some keywords fall back to a word,
  // as Seps 9 to "Auto"; others compute a number, as PressProfile, where 3 gives 1001 and -1 gives
  // 997, both value + 998, while 2 gives 3.
  const Case cases[] = {
      {Field::Bypass, 16, "Bypass", "3"},
      {Field::Bypass, 17, "Bypass", "Postcard"},
      {Field::Bypass, 30, "Bypass", "Unknown"},
      {Field::Bypass, 8, "Bypass", "Unknown"},
      {Field::Bypass, 31, "Bypass", "31"},
      {Field::Bypass, -1, "Bypass", "Unknown"},
      {Field::PressProfile, 2, "PressProfile", "3"},
      {Field::PressProfile, 3, "PressProfile", "1001"},
      {Field::PressProfile, 12, "PressProfile", "1010"},
      {Field::PressProfile, -1, "PressProfile", "997"},
      {Field::WhitePoint, 2, "WhitePoint", "3"},
      {Field::WhitePoint, -5, "WhitePoint", "-4"},
      {Field::Screening, 2, "Screening", "off"},
      {Field::CorrectRGB, 2, "CorrectRGB", "on"},
      {Field::ColorModel, 0, "ColorModel", "Gray"},
      {Field::RenderingStyle, 0, "RenderingStyle", "1"},
      {Field::RenderingStyle, 5, "RenderingStyle", "Unknown"},
      {Field::Seps, 9, "Seps", "Auto"},
      {Field::Seps, -3, "Seps", "Auto"},
      {Field::Seps, 7, "Seps", "Canvas"},
      {Field::Spool, 4, "Spool", "RipOnly"},
      {Field::RasterHandling, 0, "RasterHandling", "SaveRaster"},
      {Field::RasterHandling, 1, "RasterHandling", "DeleteRaster"},
      {Field::SaveAsDPI, 2, "SaveAsDPI", "72"},
      {Field::SaveAsDPI, 9, "SaveAsDPI", "600"},
      {Field::OutputBin, -2, "OutputBin", "-2"},
      {Field::PageOrder, 3, "PageOrder", "Reverse"},
      {Field::StaplePosition, 1, "StaplePosition", "StapleOnePortrait"},
      {Field::Duplex, 2, "Duplex", "ShortEdgeBinding"},
  };
  for (const Case& c : cases) {
    options::JobOptions record = options::FirstTimeDefaults(10);
    // Negative values keep their bits as a 16-bit word: -5 is stored as 0xFFFB and has to be read
    // back as signed for WhitePoint to give -4.
    options::SetWord(record, c.field, static_cast<uint16_t>(c.value));
    EXPECT_EQ(ValueOf(TicketOf(record, 10), c.keyword), c.written) << c.keyword << " " << c.value;
  }
}

TEST_F(JobTicketTest, ModelsWriteTheirOwnLines) {
  struct Case {
    int model;
    std::size_t lines;
    const char* keyword;
    const char* written;  // with the defaults of that model
  };
  // The line count is checked along with one keyword, so a line that moves between models shows
  // even when that keyword is right.
  const Case cases[] = {
      {10, 38, "Sorter", "<absent>"},     {10, 38, "Staple", "<absent>"},
      {1, 38, "Sorter", "off"},           {1, 38, "SaveAsDPI", "400"},
      {1, 38, "OriginalType", "Photo"},   {1, 38, "MasterPages", "0"},
      {1, 38, "Duplex", "off"},           {1, 38, "OutputFaceUp", "on"},
      {2, 39, "ProductionMode", "off"},   {5, 20, "AccountNumber", "<absent>"},
      {5, 20, "PressProfile", "Unknown"}, {7, 22, "Seps", "<absent>"},
      {9, 31, "SaveAsDPI", "600"},        {9, 31, "Sorter", "<absent>"},
      {11, 38, "Sharpness", "3"},         {3, 38, "PressSimulation", "<absent>"},
  };
  for (const Case& c : cases) {
    // The model picks both the defaults and the set of lines, so an expected value depends on the
    // two together.
    const std::string block = TicketOf(options::FirstTimeDefaults(c.model), c.model);
    EXPECT_EQ(Lines(block).size(), c.lines) << "model " << c.model;
    EXPECT_EQ(ValueOf(block, c.keyword), c.written) << "model " << c.model << " " << c.keyword;
  }

  options::JobOptions record = options::FirstTimeDefaults(4);
  options::SetWord(record, Field::DuplexFlag, 1);
  EXPECT_EQ(ValueOf(TicketOf(record, 4), "Duplex"), "LongEdgeBinding") << "model 4 reads DuplexFlag";
  options::SetWord(record, Field::PressProfile, 2);
  // Model 7 writes the stored number as it is, where model 10 turns the same 2 into "3".
  EXPECT_EQ(ValueOf(TicketOf(record, 7), "PressProfile"), "2");
}

TEST_F(JobTicketTest, CommentLineBreaksAndStrayBreaksInEveryText) {
  options::JobOptions record = options::FirstTimeDefaults(10);
  options::SetText(record, Field::DocComment, "a\r\nb\nc\rd");
  options::SetText(record, Field::DocOwner, "own\ner");
  options::SetText(record, Field::Password, "p\rw");
  options::SetText(record, Field::AccountNumber, "12\r\n34");
  Store(record);
  const std::string first = Ticket();
  // Each break character becomes one space, so the pair after "a" leaves two and the text keeps
  // its length.
  EXPECT_EQ(ValueOf(first, "DocComment"), "a  b c d");
  EXPECT_EQ(ValueOf(first, "DocOwner"), "own er");
  EXPECT_EQ(ValueOf(first, "Password"), "p w");
  EXPECT_EQ(ValueOf(first, "AccountNumber"), "12  34");
  EXPECT_EQ(Lines(first).size(), 38u) << "no text can start a line of its own";

  // The export starts again from the stored options, so replacing the breaks must not carry over
  // into the next build.
  EXPECT_EQ(Ticket(), first) << "a second build gives the same block";
  options::JobOptions stored;
  LoadJobOptions(session(), stored);
  EXPECT_EQ(options::Text(stored, Field::DocComment), "a\r\nb\nc\rd") << "the ticket changes no option";
}

TEST_F(JobTicketTest, FullWidthTextsWithoutTerminatorStopAtTheirField) {
  options::JobOptions record = options::FirstTimeDefaults(10);
  const std::string owner(24, 'O');
  // Fills the owner's 24 bytes with no NUL; the password begins at the very next byte and must not
  // be appended to the owner.
  std::copy(owner.begin(), owner.end(), record.bytes.begin() + 110);
  options::SetText(record, Field::Password, "pw");
  const std::string block = TicketOf(record, 10);
  EXPECT_EQ(ValueOf(block, "DocOwner"), owner);
  EXPECT_EQ(ValueOf(block, "Password"), "pw");
}

TEST_F(JobTicketTest, LineLimits) {
  // Lines are added behind the text already in the buffer, so it has to be emptied first.
  session().TicketBuffer[0] = '\0';
  // Keyword and value together may have 235 characters. With the 10 of the prefix, the space
  // between them and the line end that makes 10 + 200 + 1 + 35 + 2 = 248.
  FormatTextLine(session(), std::string(200, 'k'), std::string(35, 'v'));  // 235: written
  FormatTextLine(session(), std::string(200, 'k'), std::string(36, 'v'));  // 236: left out
  // For a number the keyword alone is limited, to 255 characters; -32768 is the longest value a
  // signed 16-bit word can have.
  FormatNumberLine(session(), std::string(255, 'n'), -32768);              // written
  FormatNumberLine(session(), std::string(256, 'n'), 1);                   // left out
  const std::vector<std::string> lines = Lines(session().TicketBuffer);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size() + 2, 248u);
  EXPECT_EQ(lines[1], "%%TARKEN: " + std::string(255, 'n') + " -32768");
}

TEST_F(JobTicketTest, TheBufferNeverOverflows) {
  session().TicketBuffer[0] = '\0';
  // Each line takes 10 + 7 + 1 + 200 + 2 = 220 bytes, so nine take 1980. The tenth no longer fits
  // and is left out whole instead of being cut.
  for (int i = 0; i < 20; ++i) FormatTextLine(session(), "Keyword", std::string(200, 'x'));
  const std::string block = session().TicketBuffer;
  EXPECT_LT(block.size(), kTicketBufferSize);
  EXPECT_EQ(Lines(block).size(), 9u) << "whole lines only, as many as fit";
}

TEST_F(JobTicketTest, InjectionPointsOtherThan20GiveNothing) {
  Store(options::FirstTimeDefaults(10));
  // 20 + 65536 has 20 in its low word, so it catches a comparison made in 16 bits.
  for (DWORD point : {DWORD{19}, DWORD{21}, DWORD{20 + 65536}, DWORD{0}}) {
    char text[] = "host";
    // Starts with a pointer and a length that are not empty, so the test sees that the export
    // clears them.
    char* block = text;
    WORD length = 7;
    MessageBoxRecorder boxes;
    EXPECT_EQ(insert_ps_before_(handle_, point, &block, &length), 0);
    EXPECT_EQ(block, nullptr) << point;
    EXPECT_EQ(length, 0) << point;
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(JobTicketTest, MissingSessionLeavesTheHostsPointersAlone) {
  MessageBoxRecorder boxes;
  char text[] = "host";
  char* block = text;
  WORD length = 7;
  // Neither handle has a session. Unlike a wrong injection point, this leaves both outputs as the
  // host set them and shows a message box.
  for (WORD stale : {WORD{0}, WORD{0xFFF0}}) {
    EXPECT_EQ(insert_ps_before_(stale, 20, &block, &length), 0);
  }
  EXPECT_EQ(block, text);
  EXPECT_EQ(length, 7);
  const ShownMessageBox box{0, "oem data is null", "OEMInsertPSBefore", MB_OK};
  // Two calls, so the same box is expected twice.
  EXPECT_EQ(boxes.shown, (std::vector<ShownMessageBox>{box, box}));
}

TEST(JobTicketWithoutBuffer, ReportsTheMissingBuffer) {
  test_support::PluginUnderTest plugin;
  // Has to be armed before the session begins, which is why this test loads its own plug-in
  // instead of using the fixture. The session itself must still be made, without its ticket
  // buffer.
  platform::testing::FailNextGlobalAllocs(1, 1);
  const WORD session = plugin.BeginSession();
  ASSERT_NE(session, 0);
  MessageBoxRecorder boxes;
  char text[] = "host";
  char* block = text;
  WORD length = 7;
  EXPECT_EQ(plugin.Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE")(session, 20, &block, &length), 0);
  // With a session but no buffer the outputs are cleared, in contrast to a missing session, where
  // they are left alone.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(boxes.shown, (std::vector<ShownMessageBox>{{0, "lpOEMPostScript is null", "OEMInsertPSBefore", MB_OK}}));
  plugin.EndSession(session);
}

}  // namespace
