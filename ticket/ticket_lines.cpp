// SPDX-License-Identifier: Apache-2.0
#include "ticket/ticket_lines.h"

#include <string_view>

namespace ticket {
namespace {

using options::Field;

namespace words = options::words;

// Holds the table that decides which ticket lines a model gets, in which order, and how each value
// is written. Small constexpr helpers build the rows, and a compile-time check rejects
// neighbouring rows that would write one keyword twice for a model. TicketLines hands out the
// table, and ApplyNumberRule converts the values of its number rows. BuildTicket writes lines in
// table order, so moving a row moves its line in the ticket.
constexpr ModelSet kAll = kAllModels;
constexpr ModelSet kModel10 = Models({10});
// The PressProfile rows rely on this being the complement of Models({5, 7}): those two get a word,
// the others a number. Change both together.
constexpr ModelSet kNotRgbModels = AllModelsBut({5, 7});
// Leaves out 9 and 10 but not 11, which kHighResolutionModels groups with them.
constexpr ModelSet kNotRgbOrLaterModels = AllModelsBut({5, 7, 9, 10});
// Used twice for Duplex: as it stands for the row that reads Field::Duplex, and inverted within
// kAll for the row that reads Field::DuplexFlag. Adding a model here therefore moves it from one
// field to the other, and no model is left without a Duplex line.
constexpr ModelSet kThreeWayDuplexModels = Models({2, 5, 9, 10, 11});
// The other SaveAsDPI row lists 9, 10 and 11 by hand among its exclusions, so a change here needs
// the same change there. Models 5 and 7 are in neither row and get no SaveAsDPI line.
constexpr ModelSet kHighResolutionModels = Models({9, 10, 11});

// The word table and number rule keep their defaults, as BuildTicket reads neither for a text row.
constexpr TicketLine Text(const char* keyword, ModelSet models, Field field) {
  return {keyword, models, field, ValueKind::kText};
}
// The row keeps the address of the table, not a copy, so `words` must be an object that lives as
// long as the program.
constexpr TicketLine Words(const char* keyword, ModelSet models, Field field, const WordTable& words) {
  return {keyword, models, field, ValueKind::kWords, &words};
}
constexpr TicketLine OnOff(const char* keyword, ModelSet models, Field field) {
  return Words(keyword, models, field, words::kOnOff);
}
// The nullptr fills the place of the word table, which comes before the rule in the aggregate.
constexpr TicketLine Number(const char* keyword, ModelSet models, Field field, NumberRule rule) {
  return {keyword, models, field, ValueKind::kNumber, nullptr, rule};
}

// A keyword whose value differs by model has one row per group of models; the groups never overlap.
constexpr TicketLine kLines[] = {
    Text("DocOwner", kAll, Field::DocOwner),
    Text("Password", kAll, Field::Password),
    Text("DocComment", kAll, Field::DocComment),
    Text("AccountNumber", AllModelsBut({5}), Field::AccountNumber),
    Words("Screening", kAll, Field::Screening, words::kOneIsOn),
    Words("ColorModel", kAll, Field::ColorModel, words::kColorModel),
    OnOff("CorrectRGB", kAll, Field::CorrectRGB),
    Words("PressSimulation", kModel10, Field::PressSimulation, words::kOneIsOn),
    Words("RenderingStyle", kAll, Field::RenderingStyle, words::kRenderingStyle),
    Words("Gamma", kAll, Field::Gamma, words::kGamma),
    Number("WhitePoint", AllModelsBut({5}), Field::WhitePoint, NumberRule::kPlusOne),
    OnOff("CorrectCMYK", kAll, Field::CorrectCMYK),
    Words("PressProfile", Models({5, 7}), Field::PressProfile, words::kTwoProfiles),
    Number("PressProfile", kNotRgbModels, Field::PressProfile, NumberRule::kPressProfile),
    OnOff("CompositeSpot", kAll, Field::CompositeSpot),
    Words("Spool", kAll, Field::Spool, words::kSpool),
    Words("RasterHandling", kModel10, Field::RasterHandling, words::kRasterHandling),
    Words("OriginalType", kNotRgbOrLaterModels, Field::OriginalType, words::kPhotoOrText),
    Words("PrintingStyle", kNotRgbOrLaterModels, Field::PrintingStyle, words::kTextOrImage),
    Words("Seps", kNotRgbModels, Field::Seps, words::kSeps),
    OnOff("MirrorImage", kModel10, Field::MirrorImage),
    OnOff("InvertImage", kModel10, Field::InvertImage),
    OnOff("Progressives", kNotRgbModels, Field::Progressives),
    OnOff("AutoBlackDetect", kNotRgbModels, Field::AutoBlackDetect),
    OnOff("ControlStrip", kNotRgbModels, Field::ControlStrip),
    OnOff("SaveAsTIFF", kNotRgbModels, Field::SaveAsTIFF),
    Words("SaveAsDPI", kHighResolutionModels, Field::SaveAsDPI, words::kHighResolutionDpi),
    Words("SaveAsDPI", AllModelsBut({5, 7, 9, 10, 11}), Field::SaveAsDPI, words::kLowResolutionDpi),
    OnOff("DocumentMode", kNotRgbOrLaterModels, Field::DocumentMode),
    Number("Sharpness", kNotRgbOrLaterModels, Field::Sharpness, NumberRule::kValue),
    OnOff("VariableData", kNotRgbOrLaterModels, Field::VariableData),
    Text("MasterPages", kNotRgbOrLaterModels, Field::MasterPages),
    OnOff("EdgeSmoothing", kNotRgbModels, Field::EdgeSmoothing),
    OnOff("BlackOverprint", kNotRgbModels, Field::BlackOverprint),
    OnOff("UseKForRGBBlack", kNotRgbModels, Field::UseKForRGBBlack),
    OnOff("TrailingEdgeDeletion", kNotRgbModels, Field::TrailingEdgeDeletion),
    OnOff("ImageEnhancement", kModel10, Field::ImageEnhancement),
    Words("Bypass", kAll, Field::Bypass, words::kBypass),
    OnOff("Sorter", AllModelsBut({9, 10}), Field::Sorter),
    {"OutputBin", kAll, Field::OutputBin, ValueKind::kDecimalText},
    OnOff("Collate", kAll, Field::Collate),
    Words("PageOrder", kAll, Field::PageOrder, words::kPageOrder),
    OnOff("OutputFaceUp", kAll, Field::OutputFaceUp),
    OnOff("Staple", AllModelsBut({10}), Field::Staple),
    OnOff("RotatePages", kModel10, Field::RotatePages),
    OnOff("Imposition", kModel10, Field::Imposition),
    Words("StaplePosition", kModel10, Field::StaplePosition, words::kStaplePosition),
    Words("Duplex", kThreeWayDuplexModels, Field::Duplex, words::kDuplex),
    Words("Duplex", static_cast<ModelSet>(kAll & ~kThreeWayDuplexModels), Field::DuplexFlag, words::kDuplexFlag),
    OnOff("ProductionMode", Models({2}), Field::ProductionMode),
};

// Rows of one keyword must not both apply to a model.
constexpr bool NoModelWritesAKeywordTwice() {
  // Starts at 1 because each row is compared with the one before it. Only neighbours are compared,
  // so rows of one keyword must stay next to each other for the check to see them.
  for (std::size_t i = 1; i < std::size(kLines); ++i) {
    const TicketLine& previous = kLines[i - 1];
    const TicketLine& line = kLines[i];
    // Going through string_view compares the characters; two const char* would compare addresses.
    // The sets share a model when their AND is not 0: {5, 7} and all but {5, 7} give 0, so the
    // PressProfile rows pass.
    if (std::string_view(previous.keyword) == line.keyword && (previous.models & line.models)) {
      return false;
    }
  }
  return true;
}
// An overlap thus stops the build, before any ticket could carry a keyword twice.
static_assert(NoModelWritesAKeywordTwice());

}  // namespace

// The span views a static array, so callers may keep it for the whole run.
std::span<const TicketLine> TicketLines() { return kLines; }

int16_t ApplyNumberRule(NumberRule rule, int16_t value) {
  switch (rule) {
    case NumberRule::kValue:
      return value;
    case NumberRule::kPlusOne:
      // The sum is made as int and narrowed back: 0 gives 1, and 32767 wraps to -32768.
      return static_cast<int16_t>(value + 1);
    case NumberRule::kPressProfile:
      // 0, 1 and 2 become 1, 2 and 3, while 3 becomes 1001 and 4 becomes 1002, so stored values
      // from 0 up never yield 4 to 1000. A negative value takes the second branch too: -1 gives
      // 997.
      return static_cast<int16_t>(value >= 0 && value <= 2 ? value + 1 : value + 998);
  }
  // Reached only by a rule outside the cases above, whose value then passes through unchanged.
  return value;
}

}  // namespace ticket
