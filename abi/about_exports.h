// SPDX-License-Identifier: Apache-2.0
// The About box that the plug-in runs for the host: its dialog procedure and the record the host
// hands it with WM_INITDIALOG.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr std::size_t kAboutHostFieldsSize = 50;
inline constexpr std::size_t kAboutPrinterNameSize = 36;

// The host's About record. The host fills it and keeps it alive while the box runs; the plug-in
// reads the printer's name and releases the resource when the box closes. Everything else is the
// host's own.
struct HostAboutData {
  BYTE HostFields[kAboutHostFieldsSize];
  char PrinterName[kAboutPrinterNameSize];  // NUL-terminated within the field
  HGLOBAL Resource;                         // a loaded resource (FreeResource), handed over to the box
};
static_assert(offsetof(HostAboutData, PrinterName) == 50 && offsetof(HostAboutData, Resource) == 86,
              "the host's About record keeps its fields at their places");

// The About box's procedure, run on the host's template, which holds a static text 1546. At
// WM_INITDIALOG (lParam: the HostAboutData) the text shows the driver's files from the registry;
// OK and Cancel release the host's resource and end the box with 1.
TARKEN_EXPORT BOOL OEMABOUTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
