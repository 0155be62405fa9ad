// SPDX-License-Identifier: Apache-2.0
// The output-quality switches: the check boxes that the Extras page of every model shows under
// these ids, and that the Quality page shows on a template of its own, with the image enhancement
// box beside them.
#pragma once

#include "options/job_options.h"
#include "pages/field_controls.h"

namespace pages::quality {

inline constexpr int kEdgeSmoothingBox = 1085;
inline constexpr int kBlackOverprintBox = 1086;
inline constexpr int kAlternateBlackBox = 1087;
inline constexpr int kAutoTrappingBox = 1088;
inline constexpr int kImageEnhancementBox = 1101;

// "Auto Trapping" sets TrailingEdgeDeletion, under which the ticket writes it.
inline constexpr FieldBinding kSwitchFields[] = {
    {options::Field::EdgeSmoothing, BindingKind::kCheckBox, kEdgeSmoothingBox},
    {options::Field::BlackOverprint, BindingKind::kCheckBox, kBlackOverprintBox},
    {options::Field::UseKForRGBBlack, BindingKind::kCheckBox, kAlternateBlackBox},
    {options::Field::TrailingEdgeDeletion, BindingKind::kCheckBox, kAutoTrappingBox},
};

}  // namespace pages::quality
