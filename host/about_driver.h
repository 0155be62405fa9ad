// SPDX-License-Identifier: Apache-2.0
// The printer's About box as the host runs it: modally, on the host's own template ("ABOUT", with
// the static text 1546 that the plug-in fills), run by the plug-in's OEMABOUTDLG with the host's
// About record. Once the box is open, the host reads the line that text 1546 shows; with no
// display it then presses OK itself, with a display (a front end's modal-dialog driver) it leaves
// the box to the user there.
#pragma once

#include <string>

#include "host/printer.h"
#include "platform/modal_dialog.h"
#include "platform/types.h"

namespace tarken::host {

struct AboutBoxResult {
  std::string line;  // what text 1546 showed while the box was open
  int result = 0;    // the box's dialog result
  // Whether the box released the resource that the record handed it; the host releases it when the
  // box did not.
  bool released_resource = false;
};

// Opens, reads and closes the printer's About box, on `display` when one is given. Throws HostError
// when the plug-in lacks OEMABOUTDLG or the box cannot be opened.
TARKEN_API AboutBoxResult RunAboutBox(Printer& printer, platform::ModalDialogDriver* display = nullptr);

}  // namespace tarken::host
