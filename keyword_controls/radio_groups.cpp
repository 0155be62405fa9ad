// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/radio_groups.h"

#include <cstdint>

#include "keyword_controls/keyword_host.h"
#include "platform/dialog_items.h"
#include "platform/window_tree.h"

namespace keyword_controls {
namespace {

// Moves two settings between the host and a dialog's radio buttons, using a fixed distance between
// button numbers and values. The lasting state is the host's: showing reads it into the buttons,
// reading writes the buttons back, and resetting rewrites the settings before showing them. All
// three walk the same table of groups, so each group's buttons must be numbered consecutively in
// the order of their values.
struct RadioGroup {
  WORD key;
  int first_button;
  int last_button;
  DWORD first_value;
};

// ShowRadioGroups reaches setting 23 as kGroups[0], so that row must stay first.
constexpr RadioGroup kGroups[] = {
    {23, 890, 892, 2},
    {24, 901, 903, 0},
};

constexpr WORD kGroupsEnabledKey = 49;
// The first value of setting 23, whose button 890 is not among the disabled controls.
constexpr DWORD kValueWhenDisabled = 2;
constexpr int kDisabledWhenOff[] = {891, 894, 892, 895};

void ShowGroup(HWND dialog, const OemSession& session, const RadioGroup& group) {
  const DWORD value = GetHostDword(session, group.key, kSettingRead);
  const DWORD buttons = static_cast<DWORD>(group.last_button - group.first_button) + 1;
  // With setting 23, a value of 4 is 2 past the first and checks button 892; 5 is 3 past it and is
  // outside the three buttons.
  const bool held = value >= group.first_value && value - group.first_value < buttons;
  // A value outside the group checks none of its buttons.
  const int checked = held ? group.first_button + static_cast<int>(value - group.first_value) : 0;
  CheckRadioButton(dialog, group.first_button, group.last_button, checked);
}

DWORD ChosenValue(HWND dialog, const RadioGroup& group) {
  for (int button = group.first_button; button < group.last_button; ++button) {
    if (IsDlgButtonChecked(dialog, button) != 0) {
      return group.first_value + static_cast<DWORD>(button - group.first_button);
    }
  }
  return group.first_value + static_cast<DWORD>(group.last_button - group.first_button);
}

}  // namespace

void ShowRadioGroups(HWND dialog, const OemSession& session) {
  if ((GetHostDword(session, kGroupsEnabledKey) & 0xFFFF) == 0) {
    // Stored before the loop below, which reads the setting back from the host and so shows the
    // forced value.
    SetHostDword(session, kGroups[0].key, kValueWhenDisabled);
    for (const int control : kDisabledWhenOff) EnableWindow(GetDlgItem(dialog, control), FALSE);
  }
  for (const RadioGroup& group : kGroups) ShowGroup(dialog, session, group);
}

BOOL ReadRadioGroups(HWND dialog, const OemSession& session) {
  for (const RadioGroup& group : kGroups) SetHostDword(session, group.key, ChosenValue(dialog, group));
  return TRUE;
}

void ResetRadioGroups(HWND dialog, const OemSession& session) {
  for (const RadioGroup& group : kGroups) {
    // Read with kKeywordRead, whereas ShowGroup uses kSettingRead, so the value must be stored
    // before the groups are shown. A low word of 0xFFFF is stored as 0xFFFFFFFF.
    const auto low_word = static_cast<int16_t>(GetHostDword(session, group.key) & 0xFFFF);
    SetHostDword(session, group.key, static_cast<DWORD>(int32_t{low_word}));
  }
  ShowRadioGroups(dialog, session);
}

}  // namespace keyword_controls
