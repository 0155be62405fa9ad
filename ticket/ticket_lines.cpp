#include "ticket/ticket_lines.h"

#include <string_view>

namespace ticket {
namespace {

using options::Field;

constexpr WordEntry kOneIsOn[] = {{1, "on"}};
constexpr WordTable kOneIsOnWords{kOneIsOn, "off"};

constexpr WordEntry kColorModel[] = {{1, "CMYK"}};
constexpr WordTable kColorModelWords{kColorModel, "Gray"};

constexpr WordEntry kRenderingStyle[] = {{0, "1"}, {1, "2"}};
constexpr WordTable kRenderingStyleWords{kRenderingStyle, "Unknown"};

constexpr WordEntry kGamma[] = {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}};
constexpr WordTable kGammaWords{kGamma, "Unknown"};

constexpr WordEntry kTwoProfiles[] = {{1, "1"}, {2, "2"}};
constexpr WordTable kTwoProfilesWords{kTwoProfiles, "Unknown"};

constexpr WordEntry kSpool[] = {
    {0, "Delete"}, {1, "Save"}, {2, "Hold"}, {3, "Preflight"}, {4, "RipOnly"}};
constexpr WordTable kSpoolWords{kSpool, "Unknown"};

constexpr WordEntry kRasterHandling[] = {{0, "SaveRaster"}, {1, "DeleteRaster"}, {2, "DeleteRaster"}};
constexpr WordTable kRasterHandlingWords{kRasterHandling, "Unknown"};

constexpr WordEntry kPhotoOrText[] = {{0, "Photo"}};
constexpr WordTable kPhotoOrTextWords{kPhotoOrText, "Text"};

constexpr WordEntry kTextOrImage[] = {{0, "Text"}};
constexpr WordTable kTextOrImageWords{kTextOrImage, "Image"};

constexpr WordEntry kSeps[] = {{0, "Auto"},  {1, "SinglePageSeps"}, {2, "None"},
                               {3, "Quark4"}, {4, "Quark"},         {5, "PageMaker"},
                               {6, "FreeHand"}, {7, "Canvas"}};
constexpr WordTable kSepsWords{kSeps, "Auto"};

constexpr WordEntry kHighResolutionDpi[] = {{0, "600"}, {1, "300"}, {2, "72"}};
constexpr WordTable kHighResolutionDpiWords{kHighResolutionDpi, "600"};

constexpr WordEntry kLowResolutionDpi[] = {{0, "400"}, {1, "200"}, {2, "72"}};
constexpr WordTable kLowResolutionDpiWords{kLowResolutionDpi, "400"};

// The Bypass tray's media codes; 16 is written as 3.
constexpr WordEntry kBypass[] = {{0, "0"},   {1, "1"},   {2, "2"},   {3, "3"},  {4, "4"},
                                 {5, "5"},   {6, "6"},   {7, "7"},   {9, "9"},  {14, "14"},
                                 {15, "15"}, {31, "31"}, {16, "3"},  {17, "Postcard"}};
constexpr WordTable kBypassWords{kBypass, "Unknown"};

constexpr WordEntry kPageOrder[] = {{0, "Forward"}};
constexpr WordTable kPageOrderWords{kPageOrder, "Reverse"};

constexpr WordEntry kStaplePosition[] = {{0, "StapleOff"},
                                         {1, "StapleOnePortrait"},
                                         {2, "StapleOneLandscape"},
                                         {3, "StapleDualPortrait"},
                                         {4, "StapleDualLandscape"}};
constexpr WordTable kStaplePositionWords{kStaplePosition, "Unknown"};

constexpr WordEntry kDuplex[] = {{0, "off"}, {1, "LongEdgeBinding"}, {2, "ShortEdgeBinding"}};
constexpr WordTable kDuplexWords{kDuplex, "Unknown"};

constexpr WordEntry kDuplexFlag[] = {{0, "off"}};
constexpr WordTable kDuplexFlagWords{kDuplexFlag, "LongEdgeBinding"};

constexpr ModelSet kAll = kAllModels;
constexpr ModelSet kModel10 = Models({10});
constexpr ModelSet kNotRgbModels = AllModelsBut({5, 7});
constexpr ModelSet kNotRgbOrLaterModels = AllModelsBut({5, 7, 9, 10});
constexpr ModelSet kThreeWayDuplexModels = Models({2, 5, 9, 10, 11});
constexpr ModelSet kHighResolutionModels = Models({9, 10, 11});

constexpr TicketLine Text(const char* keyword, ModelSet models, Field field) {
  return {keyword, models, field, ValueKind::Text};
}
constexpr TicketLine Words(const char* keyword, ModelSet models, Field field, const WordTable& words) {
  return {keyword, models, field, ValueKind::Words, &words};
}
constexpr TicketLine OnOff(const char* keyword, ModelSet models, Field field) {
  return {keyword, models, field, ValueKind::OnOff};
}
constexpr TicketLine Number(const char* keyword, ModelSet models, Field field, NumberRule rule) {
  return {keyword, models, field, ValueKind::Number, nullptr, rule};
}

// A keyword whose value differs by model has one row per group of models; the groups never overlap.
constexpr TicketLine kLines[] = {
    Text("DocOwner", kAll, Field::DocOwner),
    Text("Password", kAll, Field::Password),
    Text("DocComment", kAll, Field::DocComment),
    Text("AccountNumber", AllModelsBut({5}), Field::AccountNumber),
    Words("Screening", kAll, Field::Screening, kOneIsOnWords),
    Words("ColorModel", kAll, Field::ColorModel, kColorModelWords),
    OnOff("CorrectRGB", kAll, Field::CorrectRGB),
    Words("PressSimulation", kModel10, Field::PressSimulation, kOneIsOnWords),
    Words("RenderingStyle", kAll, Field::RenderingStyle, kRenderingStyleWords),
    Words("Gamma", kAll, Field::Gamma, kGammaWords),
    Number("WhitePoint", AllModelsBut({5}), Field::WhitePoint, NumberRule::PlusOne),
    OnOff("CorrectCMYK", kAll, Field::CorrectCMYK),
    Words("PressProfile", Models({5, 7}), Field::PressProfile, kTwoProfilesWords),
    Number("PressProfile", kNotRgbModels, Field::PressProfile, NumberRule::PressProfile),
    OnOff("CompositeSpot", kAll, Field::CompositeSpot),
    Words("Spool", kAll, Field::Spool, kSpoolWords),
    Words("RasterHandling", kModel10, Field::RasterHandling, kRasterHandlingWords),
    Words("OriginalType", kNotRgbOrLaterModels, Field::OriginalType, kPhotoOrTextWords),
    Words("PrintingStyle", kNotRgbOrLaterModels, Field::PrintingStyle, kTextOrImageWords),
    Words("Seps", kNotRgbModels, Field::Seps, kSepsWords),
    OnOff("MirrorImage", kModel10, Field::MirrorImage),
    OnOff("InvertImage", kModel10, Field::InvertImage),
    OnOff("Progressives", kNotRgbModels, Field::Progressives),
    OnOff("AutoBlackDetect", kNotRgbModels, Field::AutoBlackDetect),
    OnOff("ControlStrip", kNotRgbModels, Field::ControlStrip),
    OnOff("SaveAsTIFF", kNotRgbModels, Field::SaveAsTIFF),
    Words("SaveAsDPI", kHighResolutionModels, Field::SaveAsDPI, kHighResolutionDpiWords),
    Words("SaveAsDPI", AllModelsBut({5, 7, 9, 10, 11}), Field::SaveAsDPI, kLowResolutionDpiWords),
    OnOff("DocumentMode", kNotRgbOrLaterModels, Field::DocumentMode),
    Number("Sharpness", kNotRgbOrLaterModels, Field::Sharpness, NumberRule::Value),
    OnOff("VariableData", kNotRgbOrLaterModels, Field::VariableData),
    Text("MasterPages", kNotRgbOrLaterModels, Field::MasterPages),
    OnOff("EdgeSmoothing", kNotRgbModels, Field::EdgeSmoothing),
    OnOff("BlackOverprint", kNotRgbModels, Field::BlackOverprint),
    OnOff("UseKForRGBBlack", kNotRgbModels, Field::UseKForRGBBlack),
    OnOff("TrailingEdgeDeletion", kNotRgbModels, Field::TrailingEdgeDeletion),
    OnOff("ImageEnhancement", kModel10, Field::ImageEnhancement),
    Words("Bypass", kAll, Field::Bypass, kBypassWords),
    OnOff("Sorter", AllModelsBut({9, 10}), Field::Sorter),
    {"OutputBin", kAll, Field::OutputBin, ValueKind::DecimalText},
    OnOff("Collate", kAll, Field::Collate),
    Words("PageOrder", kAll, Field::PageOrder, kPageOrderWords),
    OnOff("OutputFaceUp", kAll, Field::OutputFaceUp),
    OnOff("Staple", AllModelsBut({10}), Field::Staple),
    OnOff("RotatePages", kModel10, Field::RotatePages),
    OnOff("Imposition", kModel10, Field::Imposition),
    Words("StaplePosition", kModel10, Field::StaplePosition, kStaplePositionWords),
    Words("Duplex", kThreeWayDuplexModels, Field::Duplex, kDuplexWords),
    Words("Duplex", static_cast<ModelSet>(kAll & ~kThreeWayDuplexModels), Field::DuplexFlag,
          kDuplexFlagWords),
    OnOff("ProductionMode", Models({2}), Field::ProductionMode),
};

// Rows of one keyword must not both apply to a model.
constexpr bool NoModelWritesAKeywordTwice() {
  for (std::size_t i = 1; i < std::size(kLines); ++i) {
    const TicketLine& previous = kLines[i - 1];
    const TicketLine& line = kLines[i];
    if (std::string_view(previous.keyword) == line.keyword && (previous.models & line.models)) {
      return false;
    }
  }
  return true;
}
static_assert(NoModelWritesAKeywordTwice());

}  // namespace

const char* WordTable::WordFor(int value) const {
  for (const WordEntry& entry : entries) {
    if (entry.value == value) return entry.word;
  }
  return otherwise;
}

std::span<const TicketLine> TicketLines() { return kLines; }

int16_t ApplyNumberRule(NumberRule rule, int16_t value) {
  switch (rule) {
    case NumberRule::Value:
      return value;
    case NumberRule::PlusOne:
      return static_cast<int16_t>(value + 1);
    case NumberRule::PressProfile:
      return static_cast<int16_t>(value >= 0 && value <= 2 ? value + 1 : value + 998);
  }
  return value;
}

}  // namespace ticket
