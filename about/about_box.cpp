// SPDX-License-Identifier: Apache-2.0
// The About box: the host's template with a static text 1546, into which the box writes one line,
// string 9511 followed by the driver's file and its data file as the registry lists them for the
// printer's model. Every failure on the way is silent: it shortens the line or leaves the
// template's text, and the box still closes with OK or Cancel.
#include <cstring>

#include "abi/about_exports.h"
#include "about/bounded_text.h"
#include "about/driver_files.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/printer_data.h"
#include "platform/resource_block.h"
#include "platform/string_resources.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "plugin/library_start.h"

namespace about {
namespace {

constexpr int kDriverFilesText = 1546;
constexpr UINT kLineStartString = 9511;
constexpr UINT kUnknownModelString = 5237;
constexpr DWORD kLineBlockSize = 1024;
constexpr std::size_t kModelNameSize = 32;
constexpr int kBoxResult = 1;

// The model name from the printer's data, or string 5237 when the printer data cannot be read
// (and what the query left when that string does not load either). Cut and terminated within its
// 32 bytes whatever the printer data holds.
void ReadModelName(const HostAboutData* about, char (&model)[kModelNameSize]) {
  model[0] = '\0';
  char printer[kAboutPrinterNameSize + 1] = "";
  if (about != nullptr) {
    // The name is read within its field, also when it fills the field without a terminator.
    const std::size_t length = strnlen(about->PrinterName, kAboutPrinterNameSize);
    std::memcpy(printer, about->PrinterName, length);
    printer[length] = '\0';
  }
  DWORD needed = 0;
  if (DRVGETPRINTERDATA(printer, MAKEINTRESOURCE(kPrinterDataModelName), nullptr, reinterpret_cast<BYTE*>(model),
                        kModelNameSize, &needed) != ERROR_SUCCESS) {
    char stand_in[kModelNameSize];
    const int loaded = LoadString(ModuleInstance(), kUnknownModelString, stand_in, sizeof stand_in);
    if (loaded > 0) std::memcpy(model, stand_in, static_cast<std::size_t>(loaded) + 1);
  }
  model[kModelNameSize - 1] = '\0';
}

void ShowDriverFiles(HWND dialog, const HostAboutData* about) {
  const HGLOBAL block = GlobalAlloc(GHND, kLineBlockSize);
  char* line = static_cast<char*>(GlobalLock(block));
  if (line == nullptr) {
    GlobalFree(block);
    return;
  }
  if (LoadString(ModuleInstance(), kLineStartString, line, static_cast<int>(kLineBlockSize)) > 0) {
    char model[kModelNameSize];
    ReadModelName(about, model);
    char driver[kDriverTextSize];
    char data_file[kDriverTextSize];
    ReadDriverFile(model, driver, sizeof driver);
    ReadDriverDataFile(model, data_file, sizeof data_file);
    AppendCut(line, kLineBlockSize, driver);
    AppendCut(line, kLineBlockSize, ", ");
    AppendCut(line, kLineBlockSize, data_file);
    SetDlgItemText(dialog, kDriverFilesText, line);
  }
  GlobalUnlock(block);
  GlobalFree(block);
}

}  // namespace
}  // namespace about

BOOL OEMABOUTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      about::ShowDriverFiles(dialog, reinterpret_cast<const HostAboutData*>(lparam));
      SetWindowLong(dialog, DWL_USER, lparam);
      return TRUE;
    case WM_COMMAND: {
      if (wparam != IDOK && wparam != IDCANCEL) return FALSE;
      if (const auto* about = reinterpret_cast<const HostAboutData*>(GetWindowLong(dialog, DWL_USER))) {
        FreeResource(about->Resource);
      }
      EndDialog(dialog, about::kBoxResult);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
