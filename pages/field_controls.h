// SPDX-License-Identifier: Apache-2.0
// Controls bound to fields of the option record, for pages that describe their controls as a table
// and walk it: check boxes, radio buttons that each stand for one value of a field, drop-down lists
// whose entry index gives the field, and edit controls. A control that the page's template lacks is
// passed over: showing it does nothing, and reading it finds it unchecked, with nothing selected and
// no text. Every page binds its controls through these tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "options/job_options.h"
#include "platform/types.h"

namespace pages {

enum class BindingKind {
  kCheckBox,          // the field is the check state (any value but 0 checks); read back as 1 or 0
  kInvertedCheckBox,  // checked when the field is 0; read back as 0 when checked, 1 when not
  kRadioButtons,      // each button checked when the field holds its value, unchecked otherwise
  kList,              // the entry at the field less list_base; read back as the selection plus list_base
  kText,              // an edit control showing a text field; read back to the field's characters
  kStoredAsZero,      // no control on this model: nothing is shown, and the field is read back as 0
};

// A radio button and the value of the field that it stands for.
struct ValueButton {
  int control;
  uint16_t value;
};

struct FieldBinding {
  options::Field field;
  BindingKind kind;
  int control = 0;  // the check box, list or edit control; 0 for radio buttons
  // Radio buttons, read back as the value of the first checked one in this order. With none checked
  // the field gets `none_checked`, or keeps its value when that is empty.
  std::span<const ValueButton> buttons = {};
  std::optional<uint16_t> none_checked = {};
  // The field value of a list's first entry. A list without a selection reads back as -1 plus this.
  int16_t list_base = 0;
};

// Sets the controls from the record, in table order. Programmatic changes notify nobody, so this marks
// nothing changed.
void ShowFields(HWND page, std::span<const FieldBinding> bindings, const options::JobOptions& record);
// What reading a binding whose control the page lacks (its template has none, or the page removed
// it) does: read it as unchecked, unselected and empty, or leave its field as it is.
enum class AbsentControls { kReadAsEmpty, kKeepTheirFields };

// Overwrites the bound fields of the record from the controls, in table order, whether or not a
// control is enabled. Fields that no binding names keep their values.
void ReadFields(HWND page, std::span<const FieldBinding> bindings, options::JobOptions& record,
                AbsentControls absent = AbsentControls::kReadAsEmpty);

// Limits each edit control of a text binding to its field's characters, what the user may type.
void LimitTextFields(HWND page, std::span<const FieldBinding> bindings);
// Whether the text of any edit control of a text binding, read as ReadFields reads it, differs from
// its field in `stored`, byte for byte and case included.
bool TextFieldsDiffer(HWND page, std::span<const FieldBinding> bindings, const options::JobOptions& stored);

// Whether the page's check box or radio button is checked; false when the template lacks it.
bool IsChecked(HWND page, int control);
// Enables or disables the page's control; nothing happens when the template lacks it.
void EnableControl(HWND page, int control, bool enable);

}  // namespace pages
