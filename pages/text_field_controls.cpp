/*
 * Moves text between edit controls and the option record, taking the sizes from each field's
 * description. Reading and comparing share one helper, so a difference is judged on the same cut
 * text that would be stored. Nothing is kept between calls; the caller supplies the control list
 * and the record.
 */
#include "pages/text_field_controls.h"

#include <cassert>
#include <string>
#include <string_view>

#include "platform/dialog_items.h"
#include "platform/window_messages.h"

namespace pages {
namespace {

// Room for the widest text field of the record, the comment, terminating zero included.
constexpr int kTextBuffer = 100;

// The control's text as far as the field takes it.
std::string ReadControl(HWND page, const TextFieldControl& control) {
  const options::FieldInfo& info = options::Info(control.field);
  assert(info.kind == options::FieldKind::Text && info.width <= kTextBuffer);
  char text[kTextBuffer];
  // The count includes the terminating zero, so a field of width 32 would take at most 31
  // characters.
  GetDlgItemText(page, control.control, text, info.width);
  return text;
}

}  // namespace

void LimitTextFields(HWND page, std::span<const TextFieldControl> controls) {
  for (const TextFieldControl& control : controls) {
    // EM_LIMITTEXT restrains typing but not a text set by the program, so ReadControl still has to
    // cut.
    SendDlgItemMessage(page, control.control, EM_LIMITTEXT, options::Info(control.field).max_chars, 0);
  }
}

void ShowTextFields(HWND page, std::span<const TextFieldControl> controls, const options::JobOptions& record) {
  for (const TextFieldControl& control : controls) {
    // The copy supplies the terminating zero that SetDlgItemText needs and a full field may lack.
    const std::string text(options::Text(record, control.field));
    SetDlgItemText(page, control.control, text.c_str());
  }
}

void ReadTextFields(HWND page, std::span<const TextFieldControl> controls, options::JobOptions& record) {
  for (const TextFieldControl& control : controls) {
    options::SetText(record, control.field, ReadControl(page, control));
  }
}

bool TextFieldsDiffer(HWND page, std::span<const TextFieldControl> controls, const options::JobOptions& stored) {
  for (const TextFieldControl& control : controls) {
    if (ReadControl(page, control) != options::Text(stored, control.field)) return true;
  }
  return false;
}

}  // namespace pages
