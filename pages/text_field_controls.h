// Edit controls bound to the text fields of the option record. What the user may type is the field's
// characters at most; what is read back takes the field's whole width, the terminating zero included,
// so a text set longer than the limit is cut and still ends inside its field.
#pragma once

#include <span>

#include "options/job_options.h"
#include "platform/types.h"

namespace pages {

struct TextFieldControl {
  int control;
  options::Field field;  // a text field
};

// Limits each control to its field's characters.
void LimitTextFields(HWND page, std::span<const TextFieldControl> controls);
// Sets each control's text to its field, in order; a field without a terminating zero shows its bytes
// up to the field's end and nothing behind it.
void ShowTextFields(HWND page, std::span<const TextFieldControl> controls, const options::JobOptions& record);
// Overwrites each field with its control's text, cut to the field's width.
void ReadTextFields(HWND page, std::span<const TextFieldControl> controls, options::JobOptions& record);
// Whether any control's text, read as ReadTextFields reads it, differs from its field in `stored`,
// byte for byte and case included.
bool TextFieldsDiffer(HWND page, std::span<const TextFieldControl> controls, const options::JobOptions& stored);

}  // namespace pages
