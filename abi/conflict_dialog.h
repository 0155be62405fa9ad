// SPDX-License-Identifier: Apache-2.0
// The option-conflict dialog that the plug-in exports: it names the two options in conflict and
// lists the entries of the host's option array whose two options differ; the user answers OK (1),
// Cancel (2) or Ignore (5). It is made from the plug-in's template "OEM_UIC" with the caller's
// session block (abi/oem_session_block.h) as its initialisation value.
#pragma once

#include "platform/types.h"

inline constexpr char kConflictTemplate[] = "OEM_UIC";

// Controls of the template.
namespace conflict_controls {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kIgnore = 5;
inline constexpr int kKeyword1 = 1203;
inline constexpr int kKeyword2 = 1204;
inline constexpr int kCancelMessage = 1205;  // string 817, or 816 when Ignore is offered as well
inline constexpr int kIgnoreMessage = 1206;  // the template's own text
inline constexpr int kList = 1208;
inline constexpr int kOption1 = 1209;
inline constexpr int kOption2 = 1210;
}  // namespace conflict_controls

// WM_INITDIALOG: lParam points at the caller's OemSession, which stays locked while the dialog
// runs; the dialog shows Cancel when its ShowCancel is set and Ignore when its ShowIgnore is.
// WM_COMMAND from OK, Cancel or Ignore ends the dialog with that control's id. TRUE for those
// messages, FALSE for every other.
TARKEN_EXPORT BOOL OEMUICDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
