// SPDX-License-Identifier: Apache-2.0
// Modeless dialogs made from templates (dialog_template.h): the dialog window, one child window per
// control in template order, then WM_INITDIALOG to the dialog procedure. Positions and sizes turn
// from dialog units into pixels by the base units of the template's font. No control takes the focus
// when a dialog is made: the focus moves only by the user's input (user_input.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog_procedure.h"
#include "platform/dialog_template.h"
#include "platform/rect.h"
#include "platform/resource_name.h"
#include "platform/types.h"

// Makes a dialog from the template `name` (MAKEINTRESOURCE(id) or a name) among the module's
// resources, as a child of `owner` (0 for none), run by `procedure` (null: a dialog that runs
// nothing). WM_INITDIALOG carries the handle of the first tab-stop control in wParam and `init` in
// lParam. Returns the dialog, or 0 when the template is missing or faulty, or when the procedure
// destroyed the dialog while it initialised.
TARKEN_EXPORT HWND CreateDialogParam(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure, LPARAM init);

// Turns a rectangle in the dialog's dialog units into pixels.
TARKEN_EXPORT BOOL MapDialogRect(HWND dialog, RECT* rect);

namespace platform {

// Pixels per 4 horizontal and per 8 vertical dialog units. They follow the template font's point
// size at 96 dots per inch, as the sans-serif dialog font measures: 8 points give 6 by 13.
struct DialogBaseUnits {
  int width;
  int height;
};
TARKEN_API DialogBaseUnits BaseUnitsForFont(int point_size);

// The module's template `name`, parsed; nothing when it is missing or faulty (then `error`, when
// given, says why).
TARKEN_API std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, const char* name,
                                                            std::string* error = nullptr);

// CreateDialogParam from a template at hand. `module` is where the dialog's icons come from.
TARKEN_API HWND CreateDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog_template, HWND owner,
                                         DLGPROC procedure, LPARAM init);
// CreateDialogParam from a template's text; 0 (and `error`, when given) for a faulty text.
TARKEN_API HWND CreateDialogFromText(HINSTANCE module, std::string_view text, HWND owner, DLGPROC procedure,
                                     LPARAM init, std::string* error = nullptr);

}  // namespace platform
