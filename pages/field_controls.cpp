// SPDX-License-Identifier: Apache-2.0
#include "pages/field_controls.h"

#include <string>

#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace pages {
namespace {

using options::Field;

// The selected entry, -1 for none, also for a list that the template lacks.
int ListSelection(HWND page, int control) {
  // SendDlgItemMessage answers 0 for a missing control, which would pass for a selected first
  // entry.
  if (GetDlgItem(page, control) == 0) return -1;
  return static_cast<int>(SendDlgItemMessage(page, control, CB_GETCURSEL, 0, 0));
}

// An edit control's text as far as its field takes it: the field's characters, however long the
// control's text is.
std::string ReadText(HWND page, const FieldBinding& binding) {
  char text[options::kJobOptionsSize] = {};
  // The count includes the terminating null, hence the + 1. When the control is missing, the
  // zeroed buffer yields an empty string.
  GetDlgItemText(page, binding.control, text, options::Info(binding.field).max_chars + 1);
  return text;
}

void ShowField(HWND page, const FieldBinding& binding, const options::JobOptions& record) {
  const uint16_t value = options::Word(record, binding.field);
  switch (binding.kind) {
    case BindingKind::kCheckBox:
      CheckDlgButton(page, binding.control, value);
      return;
    case BindingKind::kInvertedCheckBox:
      CheckDlgButton(page, binding.control, value == 0 ? 1 : 0);
      return;
    case BindingKind::kRadioButtons:
      // One by one, without the group's logic: a value that no button stands for checks none.
      for (const ValueButton& button : binding.buttons) {
        CheckDlgButton(page, button.control, value == button.value ? 1 : 0);
      }
      return;
    case BindingKind::kList: {
      // An index that the list does not hold leaves it without a selection.
      const auto index = static_cast<uint16_t>(value - static_cast<uint16_t>(binding.list_base));
      // With list_base 1, value 3 selects entry 2, while value 0 wraps to 65535, past the end of
      // the list, and clears the selection.
      SendDlgItemMessage(page, binding.control, CB_SETCURSEL, index, 0);
      return;
    }
    case BindingKind::kText: {
      // The std::string supplies the terminating null that SetDlgItemText relies on.
      const std::string text(options::Text(record, binding.field));
      SetDlgItemText(page, binding.control, text.c_str());
      return;
    }
    case BindingKind::kStoredAsZero:
      return;
  }
}

// Whether the page holds the binding's control, or one of its radio buttons.
bool HasControl(HWND page, const FieldBinding& binding) {
  // Answers true although there is no control, so that ReadFields still stores the 0 under
  // kKeepTheirFields.
  if (binding.kind == BindingKind::kStoredAsZero) return true;
  if (binding.kind != BindingKind::kRadioButtons) return GetDlgItem(page, binding.control) != 0;
  // One remaining button is enough for the group to be read, even if the page removed the others.
  for (const ValueButton& button : binding.buttons) {
    if (GetDlgItem(page, button.control) != 0) return true;
  }
  return false;
}

void ReadField(HWND page, const FieldBinding& binding, options::JobOptions& record) {
  switch (binding.kind) {
    case BindingKind::kCheckBox:
      options::SetWord(record, binding.field, IsChecked(page, binding.control) ? 1 : 0);
      return;
    case BindingKind::kInvertedCheckBox:
      options::SetWord(record, binding.field, IsChecked(page, binding.control) ? 0 : 1);
      return;
    case BindingKind::kRadioButtons:
      for (const ValueButton& button : binding.buttons) {
        // A missing button counts as unchecked, so the search moves on to the next one in the
        // table.
        if (!IsChecked(page, button.control)) continue;
        options::SetWord(record, binding.field, button.value);
        return;
      }
      // After ShowField met a value that no button stands for, this decides its fate: it survives
      // a read when `none_checked` is empty and is replaced otherwise.
      if (binding.none_checked) options::SetWord(record, binding.field, *binding.none_checked);
      return;
    case BindingKind::kList: {
      // No selection gives -1, so list_base 1 stores 0 and list_base 0 stores 65535 after the
      // cast. A stored 0 under list_base 1 therefore survives being shown and read back, but
      // another value outside the list does not.
      const int value = ListSelection(page, binding.control) + binding.list_base;
      options::SetWord(record, binding.field, static_cast<uint16_t>(value));
      return;
    }
    case BindingKind::kText:
      options::SetText(record, binding.field, ReadText(page, binding));
      return;
    case BindingKind::kStoredAsZero:
      options::SetWord(record, binding.field, 0);
      return;
  }
}

}  // namespace

void ShowFields(HWND page, std::span<const FieldBinding> bindings, const options::JobOptions& record) {
  for (const FieldBinding& binding : bindings) ShowField(page, binding, record);
}

void ReadFields(HWND page, std::span<const FieldBinding> bindings, options::JobOptions& record, AbsentControls absent) {
  for (const FieldBinding& binding : bindings) {
    // Tested for each binding, so one table can serve pages that hold only some of its controls.
    // Under kReadAsEmpty a missing check box would overwrite its field with 0 instead.
    if (absent == AbsentControls::kKeepTheirFields && !HasControl(page, binding)) continue;
    ReadField(page, binding, record);
  }
}

void LimitTextFields(HWND page, std::span<const FieldBinding> bindings) {
  for (const FieldBinding& binding : bindings) {
    if (binding.kind != BindingKind::kText) continue;
    // EM_LIMITTEXT restricts typing, not text set by the program, so ReadText applies the same
    // limit again when reading.
    SendDlgItemMessage(page, binding.control, EM_LIMITTEXT, options::Info(binding.field).max_chars, 0);
  }
}

bool TextFieldsDiffer(HWND page, std::span<const FieldBinding> bindings, const options::JobOptions& stored) {
  for (const FieldBinding& binding : bindings) {
    // The kind is tested first so that only text bindings are read as text. A missing edit control
    // reads as empty and so differs from any stored text that is not empty, even where ReadFields
    // would keep the field.
    if (binding.kind == BindingKind::kText && ReadText(page, binding) != options::Text(stored, binding.field)) {
      return true;
    }
  }
  return false;
}

// Compares with 1 rather than testing for nonzero, so the indeterminate state, 2, counts as
// unchecked.
bool IsChecked(HWND page, int control) { return IsDlgButtonChecked(page, control) == 1; }

void EnableControl(HWND page, int control, bool enable) {
  EnableWindow(GetDlgItem(page, control), enable ? TRUE : FALSE);
}

}  // namespace pages
