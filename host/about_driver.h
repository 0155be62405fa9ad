// The printer's About box as the host runs it: modally, on the host's own template ("ABOUT", with
// the static text 1546 that the plug-in fills), run by the plug-in's OEMABOUTDLG with the host's
// About record. With no display the host drives the box itself: once it is open, it reads the
// line that text 1546 shows and presses OK.
#pragma once

#include <string>

#include "host/printer.h"
#include "platform/types.h"

namespace tarken::host {

struct AboutBoxResult {
  std::string line;  // what text 1546 showed while the box was open
  int result = 0;    // the box's dialog result
  // Whether the box released the resource that the record handed it; the host releases it when the
  // box did not.
  bool released_resource = false;
};

// Opens, reads and closes the printer's About box. Throws HostError when the plug-in lacks
// OEMABOUTDLG or the box cannot be opened.
TARKEN_API AboutBoxResult RunAboutBox(Printer& printer);

}  // namespace tarken::host
