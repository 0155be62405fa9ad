// SPDX-License-Identifier: Apache-2.0
#include "pages/tray_tables.h"

#include <cassert>

namespace pages::tray {
namespace {

using options::Field;

// Captions differ by template: 1014 is "Transparency" on 103, 118 and 124 while 1040 is
// "Transparency" on 110 and 111; 1023 and 1024 are "No Duplex" and "Production Mode" on 103, 118
// and 124 but still take their media rows there.
constexpr MediaButton kMediaButtons[] = {
    {1013, 0},         // "Normal Paper"
    {1015, 1},         // "Heavy Weight Paper"
    {1040, 2},         // "Transparency" (110, 111)
    {1016, 3},         // "Transparency Interleave"
    {1051, 30},        // "Paper Backed Transparency" (103)
    {1050, 16},        // "Imaged Interleave" (hidden on 118, 124)
    {1025, 4},         // "Coated Paper" (111; hidden on 118, 124)
    {1014, 5},         // "Transparency" (103, 118, 124)
    {1017, 6},         // "Opaque Film" (103)
    {1046, 7},         // "Tack Film" (110, 111; hidden on 118, 124)
    {1032, 9},         // "Extra Heavy Weight" (118, 124), "Special Heavy Paper" (111)
    {1023, 14, true},  // "Single Step Transfer" (111)
    {1024, 15, true},  // "Labels" (111)
    {1091, 6},         // "Translucent" (hidden on 118, 124)
    {1093, 14},        // "Thin Paper" (hidden on 118, 124)
    {1094, 15},        // "Tracing Paper" (hidden on 118, 124)
};

// Index 2 ("One Corner, Landscape") shows 1114 and index 3 ("Dual, Portrait") 1113: the control
// ids follow the icon resources 143, 138, 139, 141, 142, not the list.
constexpr int kStaplePictures[] = {1111, 1112, 1114, 1113, 1115};

constexpr ValueButton kDuplexButtons[] = {{kNoDuplexButton, 0}, {kLongEdgeButton, 1}, {kShortEdgeButton, 2}};

// "Default Catch Tray", "Mailbox Bin 1" to "Mailbox Bin 10".
constexpr UINT kOutputTexts[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
// "None", "One Corner, Portrait", "One Corner, Landscape", "Dual, Portrait", "Dual, Landscape".
constexpr UINT kStapleTexts[] = {54, 55, 56, 57, 58};
// "No Duplex", "Long Edge Binding", "Short Edge Binding".
constexpr UINT kDuplexTexts[] = {47, 48, 49};

constexpr ListFill kThreeLists[] = {
    {kOutputList, kOutputTexts}, {kStapleList, kStapleTexts}, {kDuplexList, kDuplexTexts}};
constexpr ListFill kOutputListOnly[] = {{kOutputList, kOutputTexts}};

constexpr FieldBinding kModel10Fields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::OutputBin, BindingKind::kList, kOutputList},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputFaceUp, BindingKind::kCheckBox, kFaceUpBox},
    {Field::StaplePosition, BindingKind::kList, kStapleList},
    {Field::Duplex, BindingKind::kList, kDuplexList},
    {Field::RotatePages, BindingKind::kCheckBox, kRotateBox},
    {Field::Imposition, BindingKind::kCheckBox, kImpositionBox},
};

// Model 9 shows Staple and Production Mode on hidden boxes. Model 11 has the same fields without
// Production Mode; its Staple box is removed, so it reads back as 0.
constexpr FieldBinding kModel9Fields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputBin, BindingKind::kList, kOutputList},
    {Field::OutputFaceUp, BindingKind::kCheckBox, kFaceUpBox},
    {Field::Duplex, BindingKind::kRadioButtons, 0, kDuplexButtons},
    {Field::Staple, BindingKind::kCheckBox, kStapleBox},
    {Field::ProductionMode, BindingKind::kCheckBox, kProductionModeBox},
};
constexpr FieldBinding kModel11Fields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputBin, BindingKind::kList, kOutputList},
    {Field::OutputFaceUp, BindingKind::kCheckBox, kFaceUpBox},
    {Field::Duplex, BindingKind::kRadioButtons, 0, kDuplexButtons},
    {Field::Staple, BindingKind::kCheckBox, kStapleBox},
};
constexpr FieldBinding kModel2Fields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputBin, BindingKind::kStoredAsZero, 0},
    {Field::OutputFaceUp, BindingKind::kCheckBox, kFaceUpBox},
    {Field::Duplex, BindingKind::kRadioButtons, 0, kDuplexButtons},
    {Field::Staple, BindingKind::kCheckBox, kStapleBox},
    {Field::ProductionMode, BindingKind::kCheckBox, kProductionModeBox},
};
// Model 5's "Face Up" box is checked for face down.
constexpr FieldBinding kModel5Fields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputBin, BindingKind::kStoredAsZero, 0},
    {Field::OutputFaceUp, BindingKind::kInvertedCheckBox, kFaceUpBox},
    {Field::Duplex, BindingKind::kRadioButtons, 0, kDuplexButtons},
    {Field::Staple, BindingKind::kCheckBox, kStapleBox},
    {Field::ProductionMode, BindingKind::kCheckBox, kProductionModeBox},
};
// Templates 110 and 111 have no Face Up box; 1026 is the "Manual Duplex" box there.
constexpr FieldBinding kManualDuplexFields[] = {
    {Field::Sorter, BindingKind::kCheckBox, kSorterBox},
    {Field::Collate, BindingKind::kCheckBox, kCollateBox},
    {Field::PageOrder, BindingKind::kCheckBox, kPageOrderBox},
    {Field::OutputBin, BindingKind::kStoredAsZero, 0},
    {Field::DuplexFlag, BindingKind::kCheckBox, kShortEdgeButton},
};

// Models 3 and 4: sorting means collating, and no collating means no sorting.
constexpr Coupling kSorterCollates[] = {{kSorterBox, 1, kCollateBox, 1}, {kCollateBox, 0, kSorterBox, 0}};
// Model 2: stapling and production mode both collate.
constexpr Coupling kStapleCollates[] = {{kStapleBox, 1, kCollateBox, 1}, {kProductionModeBox, 1, kCollateBox, 1}};

constexpr TrayModel kTrayModels[] = {
    {1, {}, 0, kManualDuplexFields, {}, false},
    {2, {}, 0, kModel2Fields, kStapleCollates, false},
    {3, {}, 0, kManualDuplexFields, kSorterCollates, false},
    {4, {}, 0, kManualDuplexFields, kSorterCollates, false},
    {5, {}, 0, kModel5Fields, {}, false},
    {6, {}, 0, kManualDuplexFields, {}, false},
    {7, {}, 0, kManualDuplexFields, {}, false},
    {8, {}, 0, kManualDuplexFields, {}, false},
    {9, kOutputListOnly, 0, kModel9Fields, {}, false},
    {10, kThreeLists, kStapleBox, kModel10Fields, {}, true},
    {11, kOutputListOnly, kStapleBox, kModel11Fields, {}, false},
};

}  // namespace

std::span<const MediaButton> MediaButtons() { return kMediaButtons; }

std::span<const int> StaplePictures() { return kStaplePictures; }

std::span<const ValueButton> DuplexButtons() { return kDuplexButtons; }

const TrayModel& TrayModelFor(int model) {
  assert(model >= 1 && model <= options::kModelCount && "copier models run from 1 to 11");
  const TrayModel& row = kTrayModels[model - 1];
  assert(row.model == model);
  return row;
}

}  // namespace pages::tray
