// SPDX-License-Identifier: Apache-2.0
// The Tray page's tables: the control ids that every tray template shares, the media buttons with
// their Bypass codes, the list texts, the staple pictures, and one row per copier model saying which
// lists the page fills, which control it removes, how each field of the Tray block is shown and read,
// and how its check boxes pull on each other. The page walks these tables; a model differs by its
// row, not by code.
#pragma once

#include <span>

#include "options/job_options.h"
#include "pages/field_controls.h"
#include "platform/types.h"

namespace pages::tray {

inline constexpr int kNoDuplexButton = 1023;
inline constexpr int kShortEdgeButton = 1026;  // "Manual Duplex" box on templates 110 and 111
inline constexpr int kLongEdgeButton = 1027;
inline constexpr int kSorterBox = 1018;
inline constexpr int kStapleBox = 1019;
inline constexpr int kFaceUpBox = 1020;
inline constexpr int kCollateBox = 1021;
inline constexpr int kPageOrderBox = 1022;
inline constexpr int kProductionModeBox = 1024;
inline constexpr int kOutputList = 1033;
inline constexpr int kDuplexList = 1097;
inline constexpr int kRotateBox = 1098;
inline constexpr int kImpositionBox = 1099;
inline constexpr int kStapleList = 1100;
inline constexpr int kDefaultsButton = 1067;

// A radio button of the bypass-tray group and the Bypass code it stands for. A shared id is a
// medium on some templates and the "No Duplex" button or "Production Mode" box on others.
struct MediaButton {
  int control;
  uint16_t code;
  bool shared = false;
};

// Every media button of every tray template, in the order that matters: showing walks all rows and
// reading takes the first checked one. One code may stand on two rows.
std::span<const MediaButton> MediaButtons();

// The staple picture control for each Staple list index; the first one is also shown for every
// index the list does not hold.
std::span<const int> StaplePictures();

// The "No Duplex", "Long Edge Binding" and "Short Edge Binding" buttons and their Duplex values.
std::span<const ValueButton> DuplexButtons();

// A click that pulls another box along: when `source` is now in state `when`, `target` is set to
// `set_to`.
struct Coupling {
  int source;
  UINT when;
  int target;
  UINT set_to;
};

// A list that the page fills at WM_INITDIALOG, with the string resources of its entries in order.
struct ListFill {
  int control;
  std::span<const UINT> strings;
};

struct TrayModel {
  int model;
  std::span<const ListFill> lists;
  int removed_control;  // destroyed at WM_INITDIALOG; 0 for none
  // Shown and read in this order, after the media buttons.
  std::span<const FieldBinding> fields;
  std::span<const Coupling> couplings;
  // The Staple list shows its picture and runs the staple rule, and a Collate click is remembered
  // for it.
  bool staple_rule;
};

// The row of a copier model, 1 to 11.
const TrayModel& TrayModelFor(int model);

}  // namespace pages::tray
