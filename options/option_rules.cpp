// SPDX-License-Identifier: Apache-2.0
#include "options/option_rules.h"

#include "options/text_match.h"

namespace options {
namespace {

// Model sets shared by the rules below. The rules of one field must split models 1 to 11 among
// them without gap or overlap, which is why several sets come as complements, such as kModel10 and
// kNot10. Changing one set usually means changing its partner.
constexpr ModelSet kAll = kAllModels;
constexpr ModelSet kModel10 = Models({10});
constexpr ModelSet kNot10 = AllModelsBut({10});
constexpr ModelSet kModels5And7 = Models({5, 7});
constexpr ModelSet kNot5Or7 = AllModelsBut({5, 7});
constexpr ModelSet kNot5Or7Or9Or10 = AllModelsBut({5, 7, 9, 10});
// Together with kFullExtrasModels (five models) and kReducedExtrasModels (two), these four make up
// all eleven, which is how the rules for OriginalType, DocumentMode and PrintingStyle cover each
// model once.
constexpr ModelSet kModels5And7And9And10 = Models({5, 7, 9, 10});
// Template 108 with its Original Type and Printing Style groups kept.
constexpr ModelSet kFullExtrasModels = Models({1, 3, 4, 6, 8});
// Template 108 with those groups removed, on models whose ticket still names the fields.
constexpr ModelSet kReducedExtrasModels = Models({2, 11});
// Has the same members as kHighResolutionModels, but selects the models with an output list, while
// the other selects the DPI and bypass choices.
constexpr ModelSet kOutputListModels = Models({9, 10, 11});
// On these models Duplex is the choice and DuplexFlag a plain number; on the rest it is the other
// way round. The rules get the rest by masking this set out of kAll.
constexpr ModelSet kThreeWayDuplexModels = Models({2, 5, 9, 10, 11});
constexpr ModelSet kHighResolutionModels = Models({9, 10, 11});

// With no caption, a choice takes both its name and its label from the rule's ticket words, so
// value 1 reads "on" under words::kOnOff.
constexpr ChoiceSpec kFlagChoices[] = {{0, nullptr}, {1, nullptr}};

// The bypass tray's media buttons that each tray template shows; 17 is the ticket's own medium.
constexpr ChoiceSpec kBypassTemplate124And118[] = {
    {0, "Normal Paper"}, {1, "Heavy Weight Paper"}, {3, "Transparency Interleave"},
    {5, "Transparency"}, {9, "Extra Heavy Weight"}, {17, nullptr}};
// The codes depend on the template: Transparency is 2 here but 5 in the list above, so a stored
// value has to be read with the rule of its own model.
constexpr ChoiceSpec kBypassTemplate110[] = {{0, "Normal Paper"}, {1, "Heavy Weight Paper"},
                                             {2, "Transparency"}, {3, "Transparency Interleave"},
                                             {7, "Tack Film"},    {17, nullptr}};
// Code 9 carries the caption Special Heavy Paper here, while templates 124 and 118 call it Extra
// Heavy Weight.
constexpr ChoiceSpec kBypassTemplate111[] = {{0, "Normal Paper"},
                                             {1, "Heavy Weight Paper"},
                                             {2, "Transparency"},
                                             {3, "Transparency Interleave"},
                                             {4, "Coated Paper"},
                                             {7, "Tack Film"},
                                             {9, "Special Heavy Paper"},
                                             {14, "Single Step Transfer"},
                                             {15, "Labels"},
                                             {17, nullptr}};
// Code 30 stands between 3 and 5 because the order of the list carries no meaning for lookups:
// ChoiceOf compares values and does not index by them. The option's choices keep this order.
constexpr ChoiceSpec kBypassTemplate103[] = {{0, "Normal Paper"},
                                             {1, "Heavy Weight Paper"},
                                             {3, "Transparency Interleave"},
                                             {30, "Paper Backed Transparency"},
                                             {5, "Transparency"},
                                             {6, "Opaque Film"},
                                             {17, nullptr}};
// Models without a tray page: the codes that the ticket writes under a number or word of their own.
constexpr ChoiceSpec kBypassTicketCodes[] = {{0, nullptr},  {1, nullptr},  {2, nullptr}, {3, nullptr}, {4, nullptr},
                                             {5, nullptr},  {6, nullptr},  {7, nullptr}, {9, nullptr}, {14, nullptr},
                                             {15, nullptr}, {17, nullptr}, {31, nullptr}};

// The OutputBin rule passes no ticket words, so the captions alone supply the names; an entry
// without a caption would be left without a name and fail ChoicesNamedAndDistinct.
constexpr ChoiceSpec kOutputBins[] = {{0, "Default Catch Tray"}, {1, "Mailbox Bin 1"},  {2, "Mailbox Bin 2"},
                                      {3, "Mailbox Bin 3"},      {4, "Mailbox Bin 4"},  {5, "Mailbox Bin 5"},
                                      {6, "Mailbox Bin 6"},      {7, "Mailbox Bin 7"},  {8, "Mailbox Bin 8"},
                                      {9, "Mailbox Bin 9"},      {10, "Mailbox Bin 10"}};
// Both choices lack a caption, so words::kPageOrder has to supply a word for 0 and for 1.
constexpr ChoiceSpec kPageOrders[] = {{0, nullptr}, {1, nullptr}};
constexpr ChoiceSpec kStaplePositions[] = {{0, "None"},
                                           {1, "One Corner, Portrait"},
                                           {2, "One Corner, Landscape"},
                                           {3, "Dual, Portrait"},
                                           {4, "Dual, Landscape"}};
// The printer description's standard Duplex and Collate keywords, with the ticket's words that
// named the choices before them.
constexpr ChoiceAlias kNoDuplexNames[] = {{"None", AliasKind::kStandardKeyword}, {"off", AliasKind::kOlderName}};
// Used for value 1 of both kDuplexes and kDuplexFlags. The older name must therefore be the
// ticket's word for 1 in words::kDuplex and in words::kDuplexFlag alike, or AliasesFitTheirChoices
// stops the build.
constexpr ChoiceAlias kLongEdgeNames[] = {{"DuplexNoTumble", AliasKind::kStandardKeyword},
                                          {"LongEdgeBinding", AliasKind::kOlderName}};
constexpr ChoiceAlias kShortEdgeNames[] = {{"DuplexTumble", AliasKind::kStandardKeyword},
                                           {"ShortEdgeBinding", AliasKind::kOlderName}};
// The older names here and in kTrueNames have to match words::kOnOff exactly, since kCollateRule
// pairs them with that table.
constexpr ChoiceAlias kFalseNames[] = {{"False", AliasKind::kStandardKeyword}, {"off", AliasKind::kOlderName}};
constexpr ChoiceAlias kTrueNames[] = {{"True", AliasKind::kStandardKeyword}, {"on", AliasKind::kOlderName}};
// The third member, an explicit name, is null, so the standard keyword becomes the name. Value 1
// is thus named DuplexNoTumble, is labelled Long Edge Binding and also accepts LongEdgeBinding.
constexpr ChoiceSpec kDuplexes[] = {{0, "No Duplex", nullptr, kNoDuplexNames},
                                    {1, "Long Edge Binding", nullptr, kLongEdgeNames},
                                    {2, "Short Edge Binding", nullptr, kShortEdgeNames}};
// There is no caption here, so the label falls back to the ticket's word while the name is False
// or True.
constexpr ChoiceSpec kCollates[] = {{0, nullptr, nullptr, kFalseNames}, {1, nullptr, nullptr, kTrueNames}};
// The models whose duplex is on or off describe it as the standard Duplex too.
constexpr ChoiceSpec kDuplexFlags[] = {{0, nullptr, nullptr, kNoDuplexNames}, {1, nullptr, nullptr, kLongEdgeNames}};

constexpr ChoiceAlias kColorNames[] = {{"RGB", AliasKind::kOtherDescriptions}};
// Only the color choice carries the extra name RGB. AliasesFitTheirChoices makes sure that it does
// not also name the grayscale choice.
constexpr ChoiceSpec kColorModels[] = {{0, "Grayscale (1 Pass)"}, {1, "Color (4 Pass)", nullptr, kColorNames}};
constexpr ChoiceSpec kScreenings[] = {{0, "Contone"}, {1, "Screened"}};
constexpr ChoiceSpec kRenderingStyles[] = {{0, "Graphics"}, {1, "Photographic"}};
// Named by their gamma, since the ticket's words 1 to 5 would read as the numbers 1 to 5.
constexpr ChoiceSpec kGammas[] = {{0, "Lightest (1.0)", "1.0"},
                                  {1, "Light (1.4)", "1.4"},
                                  {2, "Normal (1.8)", "1.8"},
                                  {3, "Dark (2.2)", "2.2"},
                                  {4, "Darkest (2.6)", "2.6"}};
constexpr ChoiceSpec kWhitePoints[] = {{0, "More Yellow (D50 Proofing)"}, {1, "Normal (D65)"}, {2, "More Blue (9300)"}};
// Thirteen choices, 0 to 12, close to the sixteen that kMostChoices allows; a longer list needs
// that limit raised too.
constexpr ChoiceSpec kPressProfiles[] = {{0, "SWOP"},      {1, "Euroscale"}, {2, "Enhanced"},  {3, "Custom 1"},
                                         {4, "Custom 2"},  {5, "Custom 3"},  {6, "Custom 4"},  {7, "Custom 5"},
                                         {8, "Custom 6"},  {9, "Custom 7"},  {10, "Custom 8"}, {11, "Custom 9"},
                                         {12, "Custom 10"}};
// Starts at 1, so on models 5 and 7 a checked PressProfile=0 is refused although 0 is a choice on
// the other models. The names come from words::kTwoProfiles.
constexpr ChoiceSpec kTwoPressProfiles[] = {{1, nullptr}, {2, nullptr}};

constexpr ChoiceSpec kOriginalTypes[] = {{0, "Photographic"}, {1, "Text/Graphics/Line Art"}};
constexpr ChoiceSpec kPrintingStyles[] = {{0, "Favor Text"}, {1, "Favor Image"}};
// Shared by OriginalType and PrintingStyle on the reduced Extras models. The two rules pass
// different word tables, so the same values get different names.
constexpr ChoiceSpec kTwoValues[] = {{0, nullptr}, {1, nullptr}};
// Counts from 1: Sharpness=Normal stores 3, and a checked 0 is refused on the models that use this
// list.
constexpr ChoiceSpec kSharpnesses[] = {{1, "Softest"}, {2, "Soft"}, {3, "Normal"}, {4, "Sharp"}, {5, "Sharpest"}};
// Model 10's File page: "Process and Print" stands for Delete and Save, with the image file choice.
constexpr ChoiceSpec kSpoolsModel10[] = {
    {0, nullptr}, {1, nullptr}, {2, nullptr}, {3, "Preflight and Hold"}, {4, "Process and Hold"}};
// Values 3 and 4 have no caption here but remain valid choices, named by the ticket's words in
// words::kSpool.
constexpr ChoiceSpec kSpools[] = {
    {0, "Print and Delete"}, {1, "Print and Save"}, {2, "Send and Hold"}, {3, nullptr}, {4, nullptr}};
// RasterHandling uses this list with ticket words and ImageFileHandling without, so the labels
// agree but the names need not: the second makes its names from the captions.
constexpr ChoiceSpec kImageFileChoices[] = {{0, "Save Image File"}, {1, "Delete Image File"}, {2, "Delete Job"}};
constexpr ChoiceSpec kSeparations[] = {{0, "Automatic"},
                                       {1, "Automatic Single Page"},
                                       {2, "None"},
                                       {3, "QuarkXPress (4 Style)"},
                                       {4, "QuarkXPress (3 Style)"},
                                       {5, "PageMaker Style"},
                                       {6, "FreeHand Style"},
                                       {7, "Canvas Style"}};
// Named as printer descriptions name resolutions, since "600" would read as the number 600.
constexpr ChoiceSpec kHighResolutionDpis[] = {{0, "600", "600dpi"}, {1, "300", "300dpi"}, {2, "72", "72dpi"}};
// The codes match those of the list above but two of the resolutions do not: 0 is 400dpi here and
// 600dpi on models 9, 10 and 11, and 1 is 200dpi instead of 300dpi. The value 2 means 72dpi in
// both.
constexpr ChoiceSpec kLowResolutionDpis[] = {{0, "400", "400dpi"}, {1, "200", "200dpi"}, {2, "72", "72dpi"}};

// Without a word table each choice needs a caption, an explicit name or a standard keyword to be
// named by, and a caption for its label.
constexpr OptionRule Choice(Field field, ModelSet models, Page page, const char* label,
                            std::span<const ChoiceSpec> choices, WordTable words = {}) {
  return {field, models, OptionKind::kChoice, page, label, choices, words};
}
// The choices are fixed at 0 and 1, so a rule can change only the words for them, as
// PressSimulation does with words::kOneIsOn. Collate and DuplexFlag need other names and are built
// another way.
constexpr OptionRule Flag(Field field, ModelSet models, Page page, const char* label, WordTable words = words::kOnOff) {
  return {field, models, OptionKind::kFlag, page, label, kFlagChoices, words};
}
// Leaves the range at the defaults of OptionRule and lists no choices, so ParseValue checks such a
// field by range alone.
constexpr OptionRule Number(Field field, ModelSet models, const char* label) {
  return {field, models, OptionKind::kNumber, Page::kNone, label};
}
// A number that the models' pages read back only inside [minimum, maximum].
constexpr OptionRule BoundedNumber(Field field, ModelSet models, const char* label, int32_t minimum, int32_t maximum) {
  // The two empty braces stand for the choices and the words, which come before the range in
  // OptionRule. Equal bounds leave one valid value: OutputBin with 0 and 0 accepts a checked 0 and
  // refuses a checked 1.
  return {field, models, OptionKind::kNumber, Page::kNone, label, {}, {}, minimum, maximum};
}
// A text has one rule for all models and no size here; MakeOption takes its size from the field
// table.
constexpr OptionRule Text(Field field, Page page, const char* label) {
  return {field, kAll, OptionKind::kText, page, label};
}

using F = Field;
using P = Page;

// Collate is a flag named by the description's Boolean keywords.
constexpr OptionRule kCollateRule{F::Collate, kAll, OptionKind::kFlag, P::kTray, "Collate", kCollates, words::kOnOff};

// Rules stand in the order of the Field enum, and a field's rules must add up to each model once:
// Sorter has eight models in its first rule, model 11 in its second and models 9 and 10 in its
// third. A page given here is a wish for the whole set: Staple names the Tray page for models 2
// and 5, and MakeOption turns that into kNone on model 5, which has no Tray page.
constexpr OptionRule kRules[] = {
    {F::JobOptionsTag, kAll, OptionKind::kReserved, P::kNone, "Record Tag"},

    Choice(F::Bypass, kHighResolutionModels, P::kTray, "Bypass Tray", kBypassTemplate124And118, words::kBypass),
    Choice(F::Bypass, Models({1, 6, 8}), P::kTray, "Bypass Tray", kBypassTemplate110, words::kBypass),
    Choice(F::Bypass, Models({3, 4}), P::kTray, "Bypass Tray", kBypassTemplate111, words::kBypass),
    Choice(F::Bypass, Models({2}), P::kTray, "Bypass Tray", kBypassTemplate103, words::kBypass),
    Choice(F::Bypass, kModels5And7, P::kNone, "Bypass Tray", kBypassTicketCodes, words::kBypass),
    Flag(F::Sorter, AllModelsBut({9, 10, 11}), P::kTray, "Use Sorter"),
    Flag(F::Sorter, Models({11}), P::kNone, "Use Sorter"),  // hidden on template 118
    // Templates 118 and 124 read the Sorter box back as 0 or 1.
    BoundedNumber(F::Sorter, Models({9, 10}), "Use Sorter", 0, 1),
    Choice(F::OutputBin, kOutputListModels, P::kTray, "Output", kOutputBins),
    // The Tray page of these models has no output list and stores 0 at every Apply.
    BoundedNumber(F::OutputBin, Models({1, 2, 3, 4, 6, 8}), "Output", 0, 0),
    Number(F::OutputBin, kModels5And7, "Output"),
    kCollateRule,
    Choice(F::PageOrder, kAll, P::kTray, "Page Order", kPageOrders, words::kPageOrder),
    Flag(F::OutputFaceUp, Models({2, 5, 9, 10, 11}), P::kTray, "Face Up"),
    Flag(F::OutputFaceUp, Models({1, 3, 4, 6, 7, 8}), P::kNone, "Face Up"),  // templates 110, 111
    Flag(F::Staple, Models({2, 5}), P::kTray, "Staple"),
    Flag(F::Staple, AllModelsBut({2, 5, 10}), P::kNone, "Staple"),
    Number(F::Staple, kModel10, "Staple"),
    Choice(F::StaplePosition, kModel10, P::kTray, "Staple Position", kStaplePositions, words::kStaplePosition),
    Number(F::StaplePosition, kNot10, "Staple Position"),
    Flag(F::RotatePages, kModel10, P::kTray, "Rotate Pages"),
    Number(F::RotatePages, kNot10, "Rotate Pages"),
    Flag(F::Imposition, kModel10, P::kTray, "2-Up Imposition"),
    Number(F::Imposition, kNot10, "2-Up Imposition"),
    Choice(F::Duplex, kThreeWayDuplexModels, P::kTray, "Duplex", kDuplexes, words::kDuplex),
    Number(F::Duplex, static_cast<ModelSet>(kAll & ~kThreeWayDuplexModels), "Duplex"),
    Choice(F::DuplexFlag, static_cast<ModelSet>(kAll & ~kThreeWayDuplexModels), P::kTray, "Manual Duplex", kDuplexFlags,
           words::kDuplexFlag),
    Number(F::DuplexFlag, kThreeWayDuplexModels, "Manual Duplex"),
    Flag(F::ProductionMode, Models({2}), P::kNone, "Production Mode"),
    // Model 9's Tray page reads the Production Mode box back as 0 or 1; model 5 has no Tray page.
    BoundedNumber(F::ProductionMode, Models({9}), "Production Mode", 0, 1),
    Number(F::ProductionMode, AllModelsBut({2, 9}), "Production Mode"),

    Choice(F::ColorModel, kAll, P::kColor, "Color Model", kColorModels, words::kColorModel),
    Choice(F::Screening, kAll, P::kColor, "Printer Mode", kScreenings, words::kOneIsOn),
    Flag(F::CorrectRGB, kAll, P::kColor, "RGB Monitor Color Correction"),
    Flag(F::PressSimulation, kModel10, P::kColor, "Press Simulation", words::kOneIsOn),
    Number(F::PressSimulation, kNot10, "Press Simulation"),
    Choice(F::RenderingStyle, kAll, P::kColor, "Rendering Style", kRenderingStyles, words::kRenderingStyle),
    Choice(F::Gamma, kAll, P::kColor, "Gamma", kGammas, words::kGamma),
    Choice(F::WhitePoint, kNot5Or7, P::kColor, "Whitepoint", kWhitePoints),
    Number(F::WhitePoint, kModels5And7, "Whitepoint"),
    Flag(F::CorrectCMYK, kAll, P::kColor, "CMYK Press Color Correction"),
    Choice(F::PressProfile, kNot5Or7, P::kColor, "Press Profile", kPressProfiles),
    Choice(F::PressProfile, kModels5And7, P::kNone, "Press Profile", kTwoPressProfiles, words::kTwoProfiles),
    Flag(F::CompositeSpot, kAll, P::kColor, "Composite Spot Color Correction"),

    Choice(F::OriginalType, kFullExtrasModels, P::kExtras, "Original Type", kOriginalTypes, words::kPhotoOrText),
    Choice(F::OriginalType, kReducedExtrasModels, P::kNone, "Original Type", kTwoValues, words::kPhotoOrText),
    Number(F::OriginalType, kModels5And7And9And10, "Original Type"),
    Flag(F::AutoBlackDetect, kNot5Or7, P::kExtras, "Auto Grayscale Detection"),
    Number(F::AutoBlackDetect, kModels5And7, "Auto Grayscale Detection"),
    Choice(F::Sharpness, Models({1, 6, 8}), P::kExtras, "Sharpness", kSharpnesses),
    Number(F::Sharpness, AllModelsBut({1, 6, 8}), "Sharpness"),
    Choice(F::Spool, kModel10, P::kFile, "File Handling", kSpoolsModel10, words::kSpool),
    Choice(F::Spool, kNot10, P::kFile, "Spool Options", kSpools, words::kSpool),
    Choice(F::RasterHandling, kModel10, P::kFile, "Raster Handling", kImageFileChoices, words::kRasterHandling),
    Number(F::RasterHandling, kNot10, "Raster Handling"),
    Choice(F::ImageFileHandling, kModel10, P::kFile, "Image File Handling", kImageFileChoices),
    Number(F::ImageFileHandling, kNot10, "Image File Handling"),
    Choice(F::Seps, AllModelsBut({5, 7, 11}), P::kExtras, "Separations", kSeparations, words::kSeps),
    Choice(F::Seps, Models({11}), P::kNone, "Separations", kSeparations, words::kSeps),
    Number(F::Seps, kModels5And7, "Separations"),
    Flag(F::SaveAsTIFF, kNot5Or7, P::kExtras, "Save As TIFF"),
    Number(F::SaveAsTIFF, kModels5And7, "Save As TIFF"),
    Choice(F::SaveAsDPI, kHighResolutionModels, P::kExtras, "DPI", kHighResolutionDpis, words::kHighResolutionDpi),
    Choice(F::SaveAsDPI, AllModelsBut({5, 7, 9, 10, 11}), P::kExtras, "DPI", kLowResolutionDpis,
           words::kLowResolutionDpi),
    Number(F::SaveAsDPI, kModels5And7, "DPI"),
    Flag(F::Progressives, kNot5Or7, P::kExtras, "Print Progressives"),
    Number(F::Progressives, kModels5And7, "Print Progressives"),
    Flag(F::ControlStrip, kNot5Or7, P::kExtras, "Print Control Strip"),
    Number(F::ControlStrip, kModels5And7, "Print Control Strip"),
    Flag(F::DocumentMode, kFullExtrasModels, P::kExtras, "Document Mode"),
    Flag(F::DocumentMode, kReducedExtrasModels, P::kNone, "Document Mode"),
    Number(F::DocumentMode, kModels5And7And9And10, "Document Mode"),
    Choice(F::PrintingStyle, kFullExtrasModels, P::kExtras, "Printing Style", kPrintingStyles, words::kTextOrImage),
    Choice(F::PrintingStyle, kReducedExtrasModels, P::kNone, "Printing Style", kTwoValues, words::kTextOrImage),
    Number(F::PrintingStyle, kModels5And7And9And10, "Printing Style"),
    // No template holds the quality buttons, so every Extras page keeps the stored value.
    Number(F::QualityMode, kAll, "Quality Mode"),
    Flag(F::VariableData, kNot5Or7Or9Or10, P::kNone, "Variable Data"),
    // Model 9's Extras page reads the Variable Data box back as 0 or 1.
    BoundedNumber(F::VariableData, Models({9}), "Variable Data", 0, 1),
    Number(F::VariableData, Models({5, 7, 10}), "Variable Data"),
    Text(F::MasterPages, P::kNone, "Master Pages"),
    Flag(F::EdgeSmoothing, kNot5Or7, P::kExtras, "Dynamic Edge Smoothing"),
    Number(F::EdgeSmoothing, kModels5And7, "Dynamic Edge Smoothing"),
    Flag(F::BlackOverprint, kNot5Or7, P::kExtras, "Black Overprints"),
    Number(F::BlackOverprint, kModels5And7, "Black Overprints"),
    Flag(F::UseKForRGBBlack, kNot5Or7, P::kExtras, "Alternate Black (unmixed)"),
    Number(F::UseKForRGBBlack, kModels5And7, "Alternate Black (unmixed)"),
    Flag(F::TrailingEdgeDeletion, Models({2, 9, 10}), P::kExtras, "Auto Trapping"),
    Flag(F::TrailingEdgeDeletion, Models({1, 3, 4, 6, 8, 11}), P::kNone, "Auto Trapping"),
    Number(F::TrailingEdgeDeletion, kModels5And7, "Auto Trapping"),
    Flag(F::InvertImage, kModel10, P::kExtras, "Invert Image"),
    Number(F::InvertImage, kNot10, "Invert Image"),
    Flag(F::MirrorImage, kModel10, P::kExtras, "Mirror Image"),
    Number(F::MirrorImage, kNot10, "Mirror Image"),
    Flag(F::ImageEnhancement, kModel10, P::kExtras, "Dynamic Image Enhancement"),
    Number(F::ImageEnhancement, kNot10, "Dynamic Image Enhancement"),

    Text(F::DocOwner, P::kInfo, "Owner"),
    Text(F::Password, P::kInfo, "Password"),
    Text(F::DocComment, P::kInfo, "Comment"),
    Text(F::AccountNumber, P::kInfo, "Account Number"),
};

// Relies on AccountNumber being the last enumerator and on the values running from 0 without gaps.
// A field added after it has to take its place here, or the coverage check below would not look at
// it.
constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::AccountNumber) + 1;

// Each field has exactly one rule on each model, and the rules come in record order.
constexpr bool EveryFieldCoveredOnceOnEveryModel() {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    for (int model = 1; model <= 11; ++model) {
      // Counts every match instead of stopping at the first, so overlaps are caught as well as
      // gaps. Taking model 11 out of Sorter's second rule would give 0 for that pair, and adding
      // model 9 to it would give 2.
      int rules = 0;
      for (const OptionRule& rule : kRules) {
        if (static_cast<std::size_t>(rule.field) == field && Includes(rule.models, model)) ++rules;
      }
      if (rules != 1) return false;
    }
  }
  for (std::size_t i = 1; i < std::size(kRules); ++i) {
    // Equal neighbors pass, since a field may have several rules in a row; a step back to an
    // earlier field fails.
    if (kRules[i].field < kRules[i - 1].field) return false;
  }
  return true;
}
// RuleFor depends on this: its search can stop at the first match because there is exactly one.
static_assert(EveryFieldCoveredOnceOnEveryModel());

// Within a rule, every choice has a name and a label, no two choices share a value or a name
// (aliases included), and no name is a whole number other than its own value's, so a number and a
// name never meet. Each name is made once per rule, which keeps the check within the compiler's
// budget for constant evaluation.
constexpr std::size_t kMostChoices = 16;

constexpr bool SameName(const ChoiceName& a, const ChoiceName& b) {
  // Two choices without an alias both have an empty one, which must not count as a clash. Testing
  // a is enough, as a name with characters never equals an empty one.
  return a.size > 0 && SameInAnyCase(a.view(), b.view());
}

constexpr bool ChoicesNamedAndDistinct() {
  for (const OptionRule& rule : kRules) {
    const bool has_choices = rule.kind == OptionKind::kChoice || rule.kind == OptionKind::kFlag;
    // The comparison fails in both directions: a choice or flag with an empty list, and a number,
    // text or reserved field with a list. The size limit has to be tested before the arrays below
    // are filled.
    if (has_choices == rule.choices.empty() || rule.choices.size() > kMostChoices) return false;
    ChoiceName names[kMostChoices];
    ChoiceName aliases[kMostChoices];
    for (std::size_t i = 0; i < rule.choices.size(); ++i) {
      names[i] = NameOfChoice(rule, i);
      aliases[i] = AliasOfChoice(rule, i);
      if (names[i].size == 0 || LabelOfChoice(rule, i).empty()) return false;
      // ParseValue reads digits as the value before it looks at names. A choice of value 0 named
      // "1" could therefore never be picked by its name, while a choice of value 5 named "5" gives
      // the same result either way.
      if (rules_detail::IsWholeNumber(names[i].view()) &&
          !rules_detail::IsDecimalOf(names[i].view(), rule.choices[i].value)) {
        return false;
      }
      // Compares each pair of choices once. The four name and alias combinations make sure that
      // FindChoice has a single answer whatever the order of the list; a choice may still have an
      // alias equal to its own name, since i is never compared with itself.
      for (std::size_t j = 0; j < i; ++j) {
        if (rule.choices[i].value == rule.choices[j].value) return false;
        if (SameName(names[i], names[j]) || SameName(names[i], aliases[j]) || SameName(aliases[i], names[j]) ||
            SameName(aliases[i], aliases[j])) {
          return false;
        }
      }
    }
  }
  return true;
}
static_assert(ChoicesNamedAndDistinct());

// A choice's older name is the ticket's word for it, and a name from other descriptions is no name
// or older name of another choice of the field, so the filter and the parser never disagree.
constexpr bool AliasesFitTheirChoices() {
  for (const OptionRule& rule : kRules) {
    for (const ChoiceSpec& choice : rule.choices) {
      for (const ChoiceAlias& alias : choice.aliases) {
        // The comparison is exact, case included, and a rule without a word table fails as soon as
        // a choice has an older name. In kDuplexes, "off" has to be the word that words::kDuplex
        // gives for 0.
        if (alias.kind == AliasKind::kOlderName &&
            !(rule.has_words() && std::string_view(rule.words.WordFor(choice.value)) == alias.name)) {
          return false;
        }
        // Standard keywords need no test of their own here: one that serves as a name has already
        // been compared in ChoicesNamedAndDistinct.
        if (alias.kind != AliasKind::kOtherDescriptions) continue;
        for (std::size_t j = 0; j < rule.choices.size(); ++j) {
          // Skips the choice that carries the alias, found by its value, which is unique within a
          // rule. RGB is thus compared with the names of value 0 and not with those of value 1.
          if (rule.choices[j].value == choice.value) continue;
          if (SameInAnyCase(NameOfChoice(rule, j).view(), alias.name) ||
              SameInAnyCase(AliasOfChoice(rule, j).view(), alias.name)) {
            return false;
          }
        }
      }
    }
  }
  return true;
}
static_assert(AliasesFitTheirChoices());

// kRules[1] is the Bypass rule of models 9, 10 and 11, so a rule inserted ahead of it breaks this
// test and the next. The ticket's word for value 0 is a number, so the name is made from the
// caption Normal Paper without its space.
static_assert(NameOfChoice(kRules[1], 0).view() == "NormalPaper", "a number word yields to the caption");
// Index 5 is the entry with value 17, which has no caption, so its name can come only from
// words::kBypass.
static_assert(NameOfChoice(kRules[1], 5).view() == "Postcard", "the ticket's own word");
static_assert(NameOfChoice(kCollateRule, 1).view() == "True" && AliasOfChoice(kCollateRule, 1).view() == "on",
              "the description's keyword, with the ticket's word as the older name");

}  // namespace

// The span covers a constant array that lives as long as the program, so the rule references and
// ticket_words pointers taken from it in option_model.cpp stay valid.
std::span<const OptionRule> OptionRules() { return kRules; }

}  // namespace options
