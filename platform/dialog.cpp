// SPDX-License-Identifier: Apache-2.0
#include "platform/dialog.h"

#include <memory>

#include "platform/icons.h"
#include "platform/module.h"
#include "platform/resource_name.h"
#include "platform/window_messages.h"
#include "platform/window_object.h"
#include "platform/window_tree.h"

namespace platform {
namespace {

// Turns a parsed template into live windows: the dialog enters the window tree first, then its
// controls as children, and only then does the procedure get WM_INITDIALOG. The creating functions
// differ in where the template comes from (a module resource, a text, or one at hand) and meet in
// CreateDialogFromTemplate. Base units worked out from the font size drive the change from dialog
// units to pixels, both here and in MapDialogRect, which works them out again from the font size
// kept in the window.
int Scale(int units, int base, int divisor) {
  // Rounded to the nearest pixel, halves away from zero, as the old platform's multiply-divide did.
  const int product = units * base;
  // The division runs on a non-negative number in both branches: 5 units with base 6 and divisor 4
  // give (30 + 2) / 4 = 8 for 7.5, and -5 units give -8.
  return product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
}

RECT UnitsToPixels(const DialogBaseUnits& base, int x, int y, int width, int height) {
  const int left = Scale(x, base.width, 4);
  const int top = Scale(y, base.height, 8);
  // Width and height are scaled by themselves and then added, so equal sizes in units stay equal
  // in pixels wherever a control stands. With base width 6, x 1 and width 1 give left 2 and right
  // 4, while scaling the right edge, 2, would give 3.
  return RECT{left, top, left + Scale(width, base.width, 4), top + Scale(height, base.height, 8)};
}

std::unique_ptr<Window> MakeControl(HINSTANCE module, HWND dialog, const DialogBaseUnits& base,
                                    const ControlTemplate& control) {
  auto window = std::make_unique<Window>();
  window->kind = control.kind;
  window->parent = dialog;
  window->id = static_cast<uint16_t>(control.id);
  window->style = control.style;
  // An edit control's caption is the text it starts with; a list has none.
  if (control.kind != WindowKind::kCombo) window->text = control.caption;
  window->rect = UnitsToPixels(base, control.x, control.y, control.width, control.height);
  window->visible = control.visible;
  window->enabled = control.enabled;
  // 0 means that the template named no limit; the window then keeps the one it was constructed
  // with.
  if (control.limit != 0) window->limit = control.limit;
  window->icon_resource = control.icon;
  if (control.icon != 0) window->icon = LoadIcon(module, MAKEINTRESOURCE(static_cast<UINT>(control.icon)));
  return window;
}

}  // namespace

DialogBaseUnits BaseUnitsForFont(int point_size) {
  // Rounded integer forms of 0.75 and 1.625 pixels per point: 8 points give 26 / 4 = 6 and 108 / 8
  // = 13, 10 points give 32 / 4 = 8 and 134 / 8 = 16.
  return DialogBaseUnits{(point_size * 3 + 2) / 4, (point_size * 13 + 4) / 8};
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, const char* name, std::string* error) {
  const std::string file = ResourceFileName(name, ".dlg");
  const EmbeddedFile* source = FindModuleResource(module, file.c_str());
  if (source == nullptr) {
    if (error != nullptr) *error = "the module holds no template " + file;
    return std::nullopt;
  }
  return ParseDialogTemplate({reinterpret_cast<const char*>(source->bytes), source->size}, error);
}

HWND CreateDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog_template, HWND owner, DLGPROC procedure,
                              LPARAM init) {
  const DialogBaseUnits base = BaseUnitsForFont(dialog_template.font_size);
  auto dialog = std::make_unique<Window>();
  dialog->kind = WindowKind::kDialog;
  dialog->parent = owner;
  dialog->id = 0;
  dialog->style = dialog_template.style;
  dialog->text = dialog_template.caption;
  dialog->rect = UnitsToPixels(base, 0, 0, dialog_template.width, dialog_template.height);
  dialog->visible = dialog_template.visible;
  dialog->procedure = procedure;
  dialog->instance = module;
  dialog->font_name = dialog_template.font_name;
  dialog->font_size = dialog_template.font_size;
  // The controls need this handle as their parent, so the dialog has to be added before them.
  const HWND handle = AddWindow(std::move(dialog));
  if (handle == 0) return 0;

  HWND first_tab_stop = 0;
  for (const ControlTemplate& control : dialog_template.controls) {
    const HWND child = AddWindow(MakeControl(module, handle, base, control));
    if (child == 0) {
      // One control that cannot be added gives up the whole dialog, so no caller sees a
      // half-filled one.
      DestroyWindowTree(handle);
      return 0;
    }
    // Only the style bit counts, so a hidden or disabled control can be the first tab stop; with
    // none the handle stays 0.
    if (first_tab_stop == 0 && (control.style & kStyleTabStop) != 0) first_tab_stop = child;
  }
  if (procedure != nullptr) SendMessage(handle, WM_INITDIALOG, first_tab_stop, init);
  return IsWindow(handle) ? handle : 0;
}

HWND CreateDialogFromText(HINSTANCE module, std::string_view text, HWND owner, DLGPROC procedure, LPARAM init,
                          std::string* error) {
  const std::optional<DialogTemplate> dialog_template = ParseDialogTemplate(text, error);
  if (!dialog_template) return 0;
  return CreateDialogFromTemplate(module, *dialog_template, owner, procedure, init);
}

}  // namespace platform

HWND CreateDialogParam(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure, LPARAM init) {
  const std::optional<platform::DialogTemplate> dialog_template = platform::LoadDialogTemplate(module, name);
  if (!dialog_template) return 0;
  return platform::CreateDialogFromTemplate(module, *dialog_template, owner, procedure, init);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  const platform::Window* window = platform::LookUpWindow(dialog);
  // Only dialogs get their font size from a template, so other kinds of window are refused.
  if (window == nullptr || window->kind != platform::WindowKind::kDialog || rect == nullptr) return FALSE;
  const platform::DialogBaseUnits base = platform::BaseUnitsForFont(window->font_size);
  *rect = RECT{platform::Scale(rect->left, base.width, 4), platform::Scale(rect->top, base.height, 8),
               platform::Scale(rect->right, base.width, 4), platform::Scale(rect->bottom, base.height, 8)};
  return TRUE;
}
