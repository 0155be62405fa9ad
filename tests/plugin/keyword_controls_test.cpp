// SPDX-License-Identifier: Apache-2.0
// The keyword control helpers: paper matching, the sine table and rotation, feature masks, caption
// clean-up, control keywords, the host wrappers and the radio groups, on the recording host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "keyword_controls/caption_cleanup.h"
#include "keyword_controls/control_keywords.h"
#include "keyword_controls/feature_masks.h"
#include "keyword_controls/keyword_host.h"
#include "keyword_controls/paper_sizes.h"
#include "keyword_controls/radio_groups.h"
#include "keyword_controls/sine_table.h"
#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/window_tree.h"
#include "tests/support/session_fixture.h"

namespace {

namespace kc = keyword_controls;
using recording_host::Answers;
using recording_host::Keys;

// Copies the matching calls out of the host's log in the order they were made, so the result stays
// valid after ClearCalls. It is empty when no such call was made, so a test has to expect at least
// one before it uses back() or an index.
std::vector<recording_host::Call> CallsOf(const std::string& name) {
  std::vector<recording_host::Call> calls;
  for (const recording_host::Call& call : recording_host::Calls()) {
    if (call.name == name) calls.push_back(call);
  }
  return calls;
}

// Width and height are matched separately, each with its own tolerance of two points either way.
// 614 x 790 is off by +2 and −2 and still takes icon 21, while 615 x 792 is off by 3 in one
// direction only and takes none. Where several rows share a size, the order of the table decides
// the icon.
TEST(PaperSizeTest, ASizeTakesTheIconOfTheFirstRowWithinTwoPoints) {
  struct Case {
    int32_t width, height;
    WORD icon;
  };
  // The last row holds the extremes of int32_t: subtracting a positive paper width from INT32_MIN
  // does not fit 32 bits, so the comparison has to cope with differences of that size.
  const Case cases[] = {
      {612, 792, 21},  // Letter, before rows 38 and 74 of the same size
      {614, 790, 21},
      {610, 794, 21},
      {615, 792, kc::kUnknownPaperIcon},
      {612, 789, kc::kUnknownPaperIcon},
      {595, 842, 29},  // A4, before row 75
      {537, 780, 22},
      {1224, 792, 24},
      {913, 1261, 83},
      {2448, 3168, 46},
      {261, 468, 58},
      {0, 0, kc::kUnknownPaperIcon},
      {-612, -792, kc::kUnknownPaperIcon},
      {INT32_MIN, INT32_MAX, kc::kUnknownPaperIcon},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kc::PaperIcon(c.width, c.height), c.icon) << c.width << " x " << c.height;
  }
  // A fatal check, because front() and back() below need a table that is not empty.
  ASSERT_EQ(kc::PaperSizes().size(), 65u);
  EXPECT_EQ(kc::PaperSizes().front().icon, 21);
  EXPECT_EQ(kc::PaperSizes().back().icon, 88);
  // The strict comparison also rules out two rows with one icon. Starting at 1 keeps the index i -
  // 1 inside the table.
  for (std::size_t i = 1; i < kc::PaperSizes().size(); ++i) {
    EXPECT_LT(kc::PaperSizes()[i - 1].icon, kc::PaperSizes()[i].icon) << "rows in icon order";
  }
}

// The index counts tenths of a degree, hence the division by 1800 for half a turn, and the values
// are scaled so that a sine of 1 becomes 255.
TEST(SineTableTest, EveryEntryIsTheRoundedSine) {
  const auto& table = kc::SineTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    // Halves upward; sin(30°) is exactly one half, which floating point misses by a hair.
    const double exact = 255.0 * std::sin(static_cast<double>(k) * std::numbers::pi / 1800.0);
    // Entry 300 shows the need for the small addend: 255 × 0.5 is 127.5, and a computed 127.4999…
    // plus 0.5 would be floored to 127 instead of 128.
    EXPECT_EQ(table[k], static_cast<int>(std::floor(exact + 0.5 + 1e-9))) << "entry " << k;
  }
  // Two entries are pinned as plain numbers, so that they do not depend on the formula above. They
  // also require the table to reach entry 900, a right angle.
  EXPECT_EQ(table[300], 128);
  EXPECT_EQ(table[900], 255);
}

// A fraction travels in one DWORD with the numerator in the low word. The cast to int16_t brings
// back the sign: a low word of 0xFF80 is −128.
int16_t Numerator(DWORD fraction) { return static_cast<int16_t>(fraction & 0xFFFF); }
// The denominator is the high word and stays unsigned.
WORD Denominator(DWORD fraction) { return static_cast<WORD>(fraction >> 16); }

// Angles are in tenths of a degree and may be negative or longer than a turn. They are first
// brought into 0 to 3599, and the sine or cosine is then returned as a fraction over 255.
TEST(SineTableTest, SineAndCosineCoverEveryQuadrantAndEveryAngle) {
  struct Case {
    int32_t angle;
    int sine, cosine;
  };
  // Negative results mirror the positive ones: −300 becomes 3300, whose sine is −127.5 before
  // rounding and −128 after it, just as 300 gives +128. For INT32_MIN the remainder by 3600 is
  // −848, and adding a turn gives 2752.
  const Case cases[] = {
      {0, 0, 255},          {300, 128, 221},       {900, 255, 0},    {1200, 221, -128},
      {1800, 0, -255},      {2100, -128, -221},    {2700, -255, 0},  {3300, -128, 221},
      {3590, -4, 255},      {3600, 0, 255},        {7500, 128, 221},  // more than a turn
      {-10, -4, 255},       {-300, -128, 221},     {-900, -255, 0},  {-2700, 255, 0},
      {-3600, 0, 255},      {INT32_MIN, -254, 23},  // 2752 within the turn
      {INT32_MAX, 254, 24},                         // 847
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Numerator(kc::Sine(c.angle)), c.sine) << c.angle;
    EXPECT_EQ(Numerator(kc::Cosine(c.angle)), c.cosine) << c.angle;
    EXPECT_EQ(Denominator(kc::Sine(c.angle)), 255) << c.angle;
    EXPECT_EQ(Denominator(kc::Cosine(c.angle)), 255) << c.angle;
  }
  // 7 has no factor in common with 3600, so the 2058 angles tried here all fall on different
  // places within the turn. The negative half matters because % keeps the sign in C++: −7193 %
  // 3600 is −3593, where the normalized angle has to be 7.
  for (int32_t angle = -7200; angle <= 7200; angle += 7) {
    const int turned = kc::NormalizeAngle(angle);
    EXPECT_GE(turned, 0);
    EXPECT_LT(turned, 3600);
    EXPECT_EQ(kc::Sine(angle), kc::Sine(turned));
  }
}

// The new x is x·cos − y·sin and the new y is x·sin + y·cos. The fractions are passed sine first,
// then cosine; swapping them would turn the point by another angle.
TEST(SineTableTest, RotationMultipliesAndDividesWithRounding) {
  // The point comes back packed, x in the low word and y in the high word. Without the casts to
  // int16_t an x of −100 would read as 65436.
  const auto rotate = [](int16_t x, int16_t y, int32_t angle) {
    const DWORD point = kc::RotatePoint(x, y, kc::Sine(angle), kc::Cosine(angle));
    return std::pair{static_cast<int16_t>(point & 0xFFFF), static_cast<int16_t>(point >> 16)};
  };
  using Point = std::pair<int16_t, int16_t>;
  EXPECT_EQ(rotate(100, 0, 900), (Point{0, 100}));
  EXPECT_EQ(rotate(100, 0, 1800), (Point{-100, 0}));
  EXPECT_EQ(rotate(-100, 0, 900), (Point{0, -100}));
  EXPECT_EQ(rotate(0, 100, -900), (Point{100, 0}));
  // 10·221/255 = 8.67 → 9, 20·128/255 = 10.04 → 10; 10·128/255 = 5.02 → 5, 20·221/255 = 17.33 → 17
  EXPECT_EQ(rotate(10, 20, 300), (Point{9 - 10, 5 + 17}));
  // Halves round away from zero: 3 × 1/2 and −3 × 1/2.
  const DWORD half = 1u | (2u << 16);
  const DWORD none = 0u | (2u << 16);
  // These fractions are built by hand over 2 because the table cannot produce a tie: 255 is odd,
  // so a whole number divided by it never ends in exactly one half. Here 3 × 1/2 = 1.5 has to
  // become 2, and −1.5 has to become −2.
  EXPECT_EQ(kc::RotatePoint(3, 0, none, half) & 0xFFFF, 2u);
  EXPECT_EQ(static_cast<int16_t>(kc::RotatePoint(-3, 0, none, half) & 0xFFFF), -2);
}

// Each ampersand and colon is dropped, doubled ones too, so "a&&b" does not keep a literal
// ampersand. The length limit counts characters of the original caption: with a leading "&" in
// front of 299 letters, only kLongestCaption − 1 letters remain, because the dropped character has
// used up one place.
TEST(CaptionCleanupTest, MnemonicsAndColonsGo) {
  struct Case {
    std::string caption, cleaned;
  };
  const Case cases[] = {
      {"&Paper Size:", "Paper Size"},
      {"a&&b::c", "abc"},
      {"", ""},
      {"plain", "plain"},
      {"&:&:", ""},
      {std::string(300, 'x'), std::string(kc::kLongestCaption, 'x')},
      {"&" + std::string(299, 'x'), std::string(kc::kLongestCaption - 1, 'x')},
  };
  for (const Case& c : cases) {
    // The clean-up writes into the buffer it is given, so each row works on a copy and the
    // expected text stays intact.
    std::string text = c.caption;
    kc::CleanUpCaption(text.data());
    // The string object keeps its old size after the clean-up, so the comparison goes through
    // c_str() and ends at the terminator that was written.
    EXPECT_EQ(std::string(text.c_str()), c.cleaned) << c.caption;
  }
}

class KeywordControlsTest : public test_support::SessionFixture {
 protected:
  // Puts the little-endian word into the session's first host text at that byte.
  void SetHostTextWord(std::size_t offset, WORD value) {
    // Writing the bytes one by one gives low byte first whatever the machine's own byte order, and
    // works at odd offsets too. The value 7 at offset 40 becomes the bytes 7 and 0.
    session().FirstHostText[offset] = static_cast<char>(value & 0xFF);
    session().FirstHostText[offset + 1] = static_cast<char>(value >> 8);
  }
};

// Most rows hold with host key 4001 at 0. Control 1588 depends on that key: it maps to 3407 when
// the key is 3, but to 3803 when it is 4 or 0. A control without a keyword, such as 1503, gives 0.
TEST_F(KeywordControlsTest, ControlsMapToTheirKeywords) {
  SetHostTextWord(40, 7);
  SetHostTextWord(38, 3);
  struct Case {
    WORD count_b;  // host key 4001
    int control;
    WORD keyword;
  };
  const Case cases[] = {
      {0, 1502, 3400}, {0, 1509, 3403}, {0, 711, 3404},  {0, 1543, 3405},
      {0, 1541, 3406}, {0, 1582, 3607}, {3, 1588, 3407},  // one past the end of the range
      {4, 1588, 3803}, {0, 1588, 3803}, {0, 1503, 0},    {0, 0, 0},
  };
  for (const Case& c : cases) {
    Keys()[4001] = c.count_b;
    EXPECT_EQ(kc::ControlKeyword(session(), c.control), c.keyword) << c.control << " " << c.count_b;
  }
  // The log is not cleared between the rows, so this looks at the reads of the whole table. The
  // second argument is the read mode, and it has to be 1 in each of them.
  for (const recording_host::Call& call : CallsOf("DRVGetDword")) EXPECT_EQ(call.arguments[1], 1);
}

// The answers are seeded first, then each wrapper is called once or twice, and at the end the
// whole log is compared. That fixes the order of the calls, their arguments and the context, and
// an additional host call would fail the test as well.
TEST_F(KeywordControlsTest, HostWrappersPassTheContextFirst) {
  Answers().keyword_ids["Resolution"] = 3404;
  Answers().option_counts[3405] = 6;
  Answers().constrained_options.insert({3400, 2});
  Answers().icons[21] = 0x4321;
  Answers().bitmaps[3652] = 0x1234;
  Answers().option_postscript[{60, 0}] = "<</Duplex true>> setpagedevice";
  Keys()[591] = 9;

  EXPECT_EQ(kc::KeywordId(session(), "Resolution"), 3404);
  EXPECT_EQ(kc::SetHostDword(session(), 23, 0xFFFFFFFE), 1);
  EXPECT_EQ(kc::GetHostDword(session(), 591), 9u);
  // Reads back what SetHostDword stored two lines earlier. The value has its top bit set and has
  // to return unchanged as an unsigned number; the explicit mode appears as 0 in the log, where
  // the default read above shows 1.
  EXPECT_EQ(kc::GetHostDword(session(), 23, kc::kSettingRead), 0xFFFFFFFEu);
  EXPECT_EQ(kc::KeywordOptionCount(session(), 3405), 6);
  char code[40] = {};
  // The size goes in through a pointer and reaches the host as the third argument, 40. The
  // expected code is 30 characters long, so it fits with its terminator.
  WORD room = sizeof code;
  EXPECT_EQ(kc::KeywordOptionPostScript(session(), 60, 0, code, &room), 1);
  EXPECT_STREQ(code, "<</Duplex true>> setpagedevice");
  EXPECT_EQ(kc::IsKeywordOptionConstrained(session(), 3400, 2), 1);
  EXPECT_EQ(kc::IsKeywordOptionConstrained(session(), 3400, 3), 0);
  EXPECT_EQ(kc::LoadHostIcon(&session(), 21), 0x4321);
  EXPECT_EQ(kc::LoadHostBitmap(&session(), 3652), 0x1234);

  // The keyword name is not among the logged arguments. That it was passed on shows only in the
  // result 3404 above, which was seeded under that name.
  const std::vector<recording_host::Call> expected = {
      {"DRVGetKeywordID", {}, test_support::kRecordingHostContext},
      {"DRVSetDword", {23, 0xFFFFFFFE}, test_support::kRecordingHostContext},
      {"DRVGetDword", {591, 1}, test_support::kRecordingHostContext},
      {"DRVGetDword", {23, 0}, test_support::kRecordingHostContext},
      {"DRVGetKeywordNumOptions", {3405}, test_support::kRecordingHostContext},
      {"DRVGetKeywordOptionPS", {60, 0, 40}, test_support::kRecordingHostContext},
      {"DRVIsKeywordOptionConstrained", {3400, 2}, test_support::kRecordingHostContext},
      {"DRVIsKeywordOptionConstrained", {3400, 3}, test_support::kRecordingHostContext},
      {"DRVLoadIcon", {21}, test_support::kRecordingHostContext},
      {"DRVLoadBitmap", {3652}, test_support::kRecordingHostContext},
  };
  EXPECT_EQ(recording_host::Calls(), expected);

  // Emptied here so that the check below sees just the two calls made without a session.
  recording_host::ClearCalls();
  EXPECT_EQ(kc::LoadHostIcon(nullptr, 21), 0);
  EXPECT_EQ(kc::LoadHostBitmap(nullptr, 3652), 0);
  EXPECT_TRUE(recording_host::Calls().empty()) << "no session, no host";
}

TEST_F(KeywordControlsTest, FeatureMasksFollowTheHostWordAndTheHostsAnswers) {
  struct Case {
    const char* what;
    WORD type;
    WORD host_word;
    std::vector<std::pair<WORD, DWORD>> keys;
    std::vector<std::pair<WORD, WORD>> option_counts;
    DWORD mask;
  };
  // The masks are easiest to read as differences between rows. For type 1000, host word 5 turns
  // 0x70 into 0x173, and key 567 at −1 takes 0x100 away again, leaving 0x73. Type 1005 looks at
  // the low word of key 580 as a signed number: 2 gives 1, while 0x0001FFFF (−1) and 0x00050001
  // (1) both give 0.
  const Case cases[] = {
      {"1000 plain", 1000, 0, {}, {}, 0x70},
      {"1000 host word: 567 reads 0, not -1", 1000, 5, {}, {}, 0x173},
      {"1000 host word, 567 is -1", 1000, 5, {{567, 0xFFFFFFFF}}, {}, 0x73},
      {"1000 everything", 1000, 0, {{591, 1}}, {{3406, 2}, {3405, 1}}, 0xFC},
      {"1001", 1001, 0, {}, {}, 0x2D},
      {"1001 with 592", 1001, 0, {{592, 9}}, {}, 0x2F},
      {"1002", 1002, 2, {}, {}, 0x0F},
      {"1002 other host word", 1002, 3, {}, {}, 0},
      {"1003 no counts, no options", 1003, 2, {}, {}, 0x2},
      {"1003 both counts", 1003, 2, {{4000, 1}, {4001, 1}}, {}, 7},
      {"1003 options of 3407", 1003, 0, {}, {{3407, 1}}, 1},
      {"1003 nothing", 1003, 0, {}, {}, 0},
      {"1004", 1004, 0, {}, {}, 1},
      {"1004 host word 2, no code", 1004, 2, {}, {}, 0x3D},
      {"1005 two", 1005, 0, {{580, 2}}, {}, 1},
      {"1005 low word negative", 1005, 0, {{580, 0x0001FFFF}}, {}, 0},
      {"1005 one", 1005, 0, {{580, 0x00050001}}, {}, 0},
      {"999", 999, 2, {}, {}, 0},
      {"1006", 1006, 2, {}, {}, 0},
  };
  for (const Case& c : cases) {
    // Keys and option counts outlive a row, so they are emptied first; a 567 left over from the
    // third row would otherwise change later masks of type 1000.
    Keys().clear();
    Answers().option_counts.clear();
    for (const auto& [key, value] : c.keys) Keys()[key] = value;
    for (const auto& [keyword, count] : c.option_counts) Answers().option_counts[keyword] = count;
    session().HostWord = c.host_word;
    recording_host::ClearCalls();
    EXPECT_EQ(kc::FeatureMask(&session(), c.type), c.mask) << c.what;
    for (const recording_host::Call& call : CallsOf("DRVGetDword")) EXPECT_EQ(call.arguments[1], 1) << c.what;
  }
  // Without a session the mask is 0, even for a type whose plain mask is not.
  EXPECT_EQ(kc::FeatureMask(nullptr, 1000), 0u);
}

// The code adds the bit 0x02: the table above expects 0x3D for the same type and host word without
// code, and here it is 0x3F.
TEST_F(KeywordControlsTest, Type1004TellsWhetherTheFirstOptionOfKeyword60HasCode) {
  session().HostWord = 2;
  Answers().option_postscript[{60, 0}] = "true setduplexmode";
  EXPECT_EQ(kc::FeatureMask(&session(), 1004), 0x3Fu);
  EXPECT_EQ(CallsOf("DRVGetKeywordOptionPS").back().arguments, (std::vector<int64_t>{60, 0, 200}));
  // A host that fills the whole buffer without ending it.
  Answers().option_postscript[{60, 0}] = std::string(300, 'x');
  // 300 characters do not fit the 200 the caller offers, and no terminator is written. The answer
  // must therefore not depend on finding one, since a search for it would run past the buffer.
  Answers().texts_unterminated = true;
  EXPECT_EQ(kc::FeatureMask(&session(), 1004), 0x3Fu);
}

// The caption of each radio button is the setting value it stands for: 890 to 892 mean 2 to 4, and
// 901 to 903 mean 0 to 2. "group" on 890 and 901 starts the two sets.
constexpr const char* kRadioTemplate =
    "size 200 100\n"
    "radio 890 \"2\" 10 10 40 10 auto group\n"
    "radio 891 \"3\" 10 20 40 10 auto\n"
    "radio 892 \"4\" 10 30 40 10 auto\n"
    "edit 894 \"\" 60 10 40 12\n"
    "edit 895 \"\" 60 30 40 12\n"
    "radio 901 \"0\" 110 10 40 10 auto group\n"
    "radio 902 \"1\" 110 20 40 10 auto\n"
    "radio 903 \"2\" 110 30 40 10 auto\n";

class RadioGroupTest : public KeywordControlsTest {
 protected:
  // The base class goes first, and a failed ASSERT here keeps the test body from running without a
  // dialog.
  void SetUp() override {
    KeywordControlsTest::SetUp();
    dialog_ = platform::CreateDialogFromText(0, kRadioTemplate, 0, nullptr, 0);
    ASSERT_NE(dialog_, 0);
  }
  // Undoes SetUp in reverse order, so the dialog is gone before the base class cleans up.
  void TearDown() override {
    DestroyWindow(dialog_);
    KeywordControlsTest::TearDown();
  }
  // Lists the ids in the fixed order of the loop, so a result can be compared directly with an
  // expected vector.
  std::vector<int> Checked() const {
    std::vector<int> checked;
    for (int id : {890, 891, 892, 901, 902, 903}) {
      if (IsDlgButtonChecked(dialog_, id) != 0) checked.push_back(id);
    }
    return checked;
  }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }

  HWND dialog_ = 0;
};

TEST_F(RadioGroupTest, ShowChecksTheButtonOfEachSetting) {
  struct Case {
    DWORD setting_23, setting_24;
    std::vector<int> checked;
  };
  // All rows use one dialog. The rows that expect nothing checked come after one that checked 892
  // and 902, so they also show that earlier checks are removed.
  const Case cases[] = {
      {2, 0, {890, 901}}, {3, 2, {891, 903}},  {4, 1, {892, 902}},
      {5, 3, {}},         {1, 0xFFFFFFFF, {}},  // values outside the groups check nothing
  };
  // With setting 49 on, setting 23 is shown as stored and is not forced to a value.
  Keys()[49] = 1;
  for (const Case& c : cases) {
    Keys()[23] = c.setting_23;
    Keys()[24] = c.setting_24;
    recording_host::ClearCalls();
    kc::ShowRadioGroups(dialog_, session());
    EXPECT_EQ(Checked(), c.checked) << c.setting_23 << " " << c.setting_24;
    EXPECT_EQ(CallsOf("DRVSetDword").size(), 0u);
    const std::vector<recording_host::Call> reads = CallsOf("DRVGetDword");
    // Stops the test before the indexing below if a read is absent. Setting 49 is read in mode 1,
    // but 23 and 24 in mode 0.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].arguments, (std::vector<int64_t>{49, 1}));
    EXPECT_EQ(reads[1].arguments, (std::vector<int64_t>{23, 0}));
    EXPECT_EQ(reads[2].arguments, (std::vector<int64_t>{24, 0}));
  }
  for (int id : {891, 892, 894, 895}) EXPECT_TRUE(Enabled(id));
}

// The key is 0x00010000, which is not zero as a whole but counts as off. Showing the dialog then
// writes to the host: setting 23 goes from 4 to 2, button 890 is checked, and the other controls
// of that set are disabled. Setting 24 keeps its value 1.
TEST_F(RadioGroupTest, Setting49OffForcesSetting23AndDisablesItsControls) {
  Keys()[49] = 0x00010000;  // only the low word counts
  Keys()[23] = 4;
  Keys()[24] = 1;
  kc::ShowRadioGroups(dialog_, session());
  EXPECT_EQ(Keys()[23], 2u);
  EXPECT_EQ(Checked(), (std::vector<int>{890, 902}));
  for (int id : {891, 892, 894, 895}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(890));
}

TEST_F(RadioGroupTest, ReadStoresTheFirstCheckedButtonsValue) {
  struct Case {
    std::vector<int> checks;
    DWORD setting_23, setting_24;
  };
  // The empty row gives 4 and 2, the values of the last buttons, 892 and 903, and the read still
  // returns TRUE.
  const Case cases[] = {
      {{890, 901}, 2, 0},           {{891, 902}, 3, 1},
      {{892, 903}, 4, 2},           {{}, 4, 2},  // nothing checked: the last value
      {{890, 891, 902, 903}, 2, 1},              // the first checked one wins
  };
  for (const Case& c : cases) {
    // The range covers both groups and 0 is no button in it, so this unchecks them all before the
    // row sets its own.
    CheckRadioButton(dialog_, 890, 903, 0);
    // Setting the checks directly allows two buttons of one group to be on together, which
    // clicking automatic radio buttons would not.
    for (int id : c.checks) CheckDlgButton(dialog_, id, 1);
    EXPECT_EQ(kc::ReadRadioGroups(dialog_, session()), TRUE);
    EXPECT_EQ(Keys()[23], c.setting_23);
    EXPECT_EQ(Keys()[24], c.setting_24);
  }
}

TEST_F(RadioGroupTest, ResetStoresTheKeywordReadsSignExtendedThenShows) {
  // Keeps setting 49 on; otherwise the final show would force setting 23 back to 2 and hide the
  // value that was reset.
  Keys()[49] = 1;
  Keys()[23] = 2;
  Keys()[24] = 2;
  // Reads in mode 1 get these values instead of the stored 2s. Only the low word is kept, as a
  // signed number: 0x00070003 becomes 3 and 0x0001FFFF becomes −1, stored as 0xFFFFFFFF. The
  // latter matches no button, so just 891 ends up checked.
  Answers().keys_read_with_mode_1[23] = 0x00070003;
  Answers().keys_read_with_mode_1[24] = 0x0001FFFF;
  kc::ResetRadioGroups(dialog_, session());
  EXPECT_EQ(Keys()[23], 3u);
  EXPECT_EQ(Keys()[24], 0xFFFFFFFFu);
  EXPECT_EQ(Checked(), (std::vector<int>{891}));
}

}  // namespace
