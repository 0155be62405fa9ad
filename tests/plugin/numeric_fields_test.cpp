// SPDX-License-Identifier: Apache-2.0
// Numeric size fields: sizes shown in inches and millimetres, read back into points, refused when
// they are not numbers or too large, and their spin controls following them.
#include "keyword_controls/numeric_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/focus.h"
#include "platform/message_beep.h"
#include "platform/spin_control.h"
#include "platform/window_tree.h"

namespace {

namespace kc = keyword_controls;
using kc::SizeUnit;

// Neither a null nor an empty separator may reach the fields, so both turn into a full stop. A
// long one is cut to three characters and still has to end in a terminator, which the string
// comparison relies on.
TEST(NumericFieldsTest, TheSeparatorIsTheLocalesOrAFullStop) {
  EXPECT_STREQ(kc::SeparatorFrom(nullptr).data(), ".");
  EXPECT_STREQ(kc::SeparatorFrom("").data(), ".");
  EXPECT_STREQ(kc::SeparatorFrom(",").data(), ",");
  EXPECT_STREQ(kc::SeparatorFrom("abcdef").data(), "abc") << "cut to its field";
  // Holds because a program starts in the C locale until it calls setlocale.
  EXPECT_STREQ(kc::LocaleDecimalSeparator().data(), ".") << "the C locale";
}

TEST(NumericFieldsTest, SizesShowWithTheirUnitsDecimals) {
  struct Case {
    WORD points;
    SizeUnit unit;
    const char* separator;
    const char* text;
  };
  const Case cases[] = {
      {612, SizeUnit::kInch, ".", "8.50"},     {595, SizeUnit::kMillimetre, ".", "209.9"},
      {842, SizeUnit::kInch, ".", "11.69"},    {72, SizeUnit::kInch, ".", "1.00"},
      {0, SizeUnit::kInch, ".", "0.00"},       {1, SizeUnit::kInch, ".", "0.01"},
      {0, SizeUnit::kMillimetre, ".", "0.0"},  {65535, SizeUnit::kMillimetre, ".", "23119.3"},
      {65535, SizeUnit::kInch, ".", "910.21"}, {612, SizeUnit::kInch, ",", "8,50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kc::FormatSize(c.points, c.unit, c.separator), c.text) << c.points;
  }
}

// The result is a whole number of hundredths or tenths, so no floating point is involved in
// comparing it. Missing decimals count as zeros, which makes "8.5" and "8.50" both 850, and an
// empty field is 0, not an error. Signs, blanks and a foreign separator are refused.
TEST(NumericFieldsTest, FieldNumbersParseInUnitsOfTheLastDecimal) {
  struct Case {
    const char* text;
    int decimals;
    std::optional<DWORD> number;
  };
  // The limit applies after scaling: 42949672.96 with two decimals is 4294967296, one more than a
  // DWORD holds. The row of nines is too long even for 64 bits, so an overflow check made only at
  // the end would come too late.
  const Case cases[] = {
      {"8.50", 2, 850},
      {"8.5", 2, 850},
      {"8", 2, 800},
      {"8.", 2, 800},
      {"8.505", 2, 850},  // digits past the decimals count for nothing
      {".5", 2, 50},
      {"", 2, 0},
      {"209.9", 1, 2099},
      {"0012.3", 1, 123},
      {"8,50", 2, std::nullopt},
      {"8.5x", 2, std::nullopt},
      {"-1", 2, std::nullopt},
      {" 8", 2, std::nullopt},
      {"8 ", 2, std::nullopt},
      {"1.2.3", 1, std::nullopt},
      {"4294967295", 0, 4294967295u},
      {"4294967296", 0, std::nullopt},
      {"42949672.95", 2, 4294967295u},
      {"42949672.96", 2, std::nullopt},
      {"99999999999999999999999999999", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kc::ParseFieldNumber(c.text, c.decimals, '.'), c.number) << '"' << c.text << '"';
  }
}

TEST(NumericFieldsTest, NumbersTurnIntoPointsOrDoNotFit) {
  struct Case {
    DWORD number;
    SizeUnit unit;
    std::optional<WORD> points;
  };
  // The limits follow from rounding: 91021 × 72 / 100 = 65535.12 still gives 65535, but 91022
  // gives 65535.84, which rounds to 65536 and no longer fits a WORD. For 0xFFFFFFFF the
  // multiplication itself leaves 32 bits.
  const Case cases[] = {
      {850, SizeUnit::kInch, 612},
      {2099, SizeUnit::kMillimetre, 595},
      {0, SizeUnit::kInch, 0},
      {91021, SizeUnit::kInch, 65535},
      {91022, SizeUnit::kInch, std::nullopt},
      {231194, SizeUnit::kMillimetre, 65535},
      {231195, SizeUnit::kMillimetre, std::nullopt},
      {0xFFFFFFFF, SizeUnit::kInch, std::nullopt},
      {0xFFFFFFFF, SizeUnit::kMillimetre, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kc::PointsFromNumber(c.number, c.unit), c.points) << c.number;
  }
}

TEST(NumericFieldsTest, EverySizeReadsBackAsItWasShown) {
  for (const SizeUnit unit : {SizeUnit::kInch, SizeUnit::kMillimetre}) {
    // The counter is a DWORD because a WORD would wrap from 0xFFFF to 0 and the loop would not
    // end.
    for (DWORD points = 0; points <= 0xFFFF; ++points) {
      const std::string text = kc::FormatSize(static_cast<WORD>(points), unit, ".");
      const std::optional<DWORD> number = kc::ParseFieldNumber(text, kc::Decimals(unit), '.');
      ASSERT_TRUE(number) << text;
      ASSERT_EQ(kc::PointsFromNumber(*number, unit), points) << text;
    }
  }
}

// The ids are consecutive because the helpers take the first id and count up from it.
constexpr const char* kFieldsTemplate =
    "size 200 100\n"
    "edit 1001 \"\" 10 10 40 12 tabstop\n"
    "edit 1002 \"\" 10 30 40 12 tabstop\n"
    "edit 1003 \"\" 10 50 40 12 tabstop\n";

class NumericFieldDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = platform::CreateDialogFromText(0, kFieldsTemplate, 0, nullptr, 0);
    ASSERT_NE(dialog_, 0);
    for (int i = 0; i < 3; ++i) {
      // The third spin gets a smaller range, so that a number that fits the others can exceed it.
      const int upper = i == 2 ? 30000 : 32767;
      // Each spin starts at 7, a position that shows later whether it was left alone.
      ASSERT_NE(CreateUpDownControl(dialog_, 1101 + i, 52, 10 + 20 * i, 10, 12, upper, 0, 7), 0);
    }
  }
  void TearDown() override { DestroyWindow(dialog_); }

  std::string Text(int id) const {
    char text[64];
    GetDlgItemText(dialog_, id, text, sizeof text);
    return text;
  }
  void SetText(int id, const char* text) const { SetDlgItemText(dialog_, id, text); }
  LRESULT SpinPosition(int id) const { return SendDlgItemMessage(dialog_, id, UDM_GETPOS, 0, 0); }

  HWND dialog_ = 0;
};

TEST_F(NumericFieldDialogTest, ShownSizesReadBackInPoints) {
  const std::array<WORD, 3> shown = {612, 842, 0};
  kc::ShowSizes(dialog_, 1001, shown, SizeUnit::kInch);
  EXPECT_EQ(Text(1001), "8.50");
  EXPECT_EQ(Text(1002), "11.69");
  EXPECT_EQ(Text(1003), "0.00");
  // Filled with 1s, so that a field that is not stored, the one showing 0 included, fails the
  // comparison.
  std::array<WORD, 3> read = {1, 1, 1};
  EXPECT_EQ(kc::ReadSizes(dialog_, 1001, read, SizeUnit::kInch), TRUE);
  EXPECT_EQ(read, shown);

  kc::ShowSizes(dialog_, 1001, std::array<WORD, 1>{595}, SizeUnit::kMillimetre);
  EXPECT_EQ(Text(1001), "209.9");
  // The length of the span sets how many fields are read. Field 1002 still holds text in inches
  // and stays out of it.
  EXPECT_EQ(kc::ReadSizes(dialog_, 1001, std::span(read).first(1), SizeUnit::kMillimetre), TRUE);
  EXPECT_EQ(read[0], 595);
}

TEST_F(NumericFieldDialogTest, AFieldThatDoesNotParseTakesTheFocusSelectedWithABeep) {
  // The texts fail at different stages: the first is no number, the second parses but is far more
  // points than a WORD holds, and the third is already too large for a DWORD.
  for (const char* bad : {"8.5in", "99999", "4294967296"}) {
    SetText(1001, "1");
    SetText(1002, bad);
    SetText(1003, "3");
    // The focus starts on another field, so finding it on 1002 afterwards proves that it was
    // moved.
    SetFocus(GetDlgItem(dialog_, 1003));
    std::array<WORD, 3> read = {0, 0, 0};
    // The counter may already hold beeps from earlier, so only the difference is checked.
    const std::size_t beeps = platform::testing::BeepCount();
    EXPECT_EQ(kc::ReadSizes(dialog_, 1001, read, SizeUnit::kInch), FALSE) << bad;
    EXPECT_EQ(platform::testing::BeepCount(), beeps + 1) << bad;
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 1002)) << bad;
    const platform::WindowInfo field = *platform::DescribeWindow(GetDlgItem(dialog_, 1002));
    EXPECT_EQ(field.selection_start, 0) << bad;
    EXPECT_EQ(field.selection_end, static_cast<int>(std::string(bad).size())) << bad;
    // A failed read leaves the array partly filled: 1 inch is stored as 72, and the third entry
    // stays 0 although its field holds a valid 3.
    EXPECT_EQ(read, (std::array<WORD, 3>{72, 0, 0})) << "the read stops at " << bad;
  }
}

// Unlike ReadSizes, this is silent about a bad field: no beep and no change of focus. Fields after
// it are still handled, so 1003 is updated although 1002 does not parse.
TEST_F(NumericFieldDialogTest, SpinsFollowTheFieldsThatParse) {
  SetText(1001, "8.50");
  SetText(1002, "wide");
  SetText(1003, "400");
  SetFocus(GetDlgItem(dialog_, 1003));
  const std::size_t beeps = platform::testing::BeepCount();
  kc::UpdateSpins(dialog_, 1001, 1101, 3, 2);
  EXPECT_EQ(SpinPosition(1101), 850);
  EXPECT_EQ(SpinPosition(1102), 7) << "a field that does not parse leaves its spin alone";
  EXPECT_EQ(SpinPosition(1103), 30000) << "40000 is more than the spin's range";
  EXPECT_EQ(platform::testing::BeepCount(), beeps);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 1003));

  SetText(1001, "9.7");
  // The last argument is the number of decimals: with one, "9.7" puts the spin at 97, where two
  // would make it 970.
  kc::UpdateSpins(dialog_, 1001, 1101, 1, 1);
  EXPECT_EQ(SpinPosition(1101), 97);
}

}  // namespace
