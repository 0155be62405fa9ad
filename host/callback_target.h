// SPDX-License-Identifier: Apache-2.0
// What the host's callbacks act on for one host context: the printer's settings of one session and
// its description. The callbacks are C functions called by the plug-in and must not throw, so a
// store failure met inside one is kept here for the session to raise once the plug-in has returned.
#pragma once

#include <exception>

#include "host/printer_description.h"
#include "host/printer_settings.h"
#include "platform/types.h"

namespace tarken::host {

struct CallbackTarget {
  PrinterSettings* settings;
  const PrinterDescription* description;
  std::exception_ptr store_failure;
};

// Gives the target a host context value (never 0) for as long as it is registered.
WORD RegisterCallbackTarget(CallbackTarget& target);
void UnregisterCallbackTarget(WORD context);
// The target of a context, null for a context that names none.
CallbackTarget* FindCallbackTarget(WORD context);

}  // namespace tarken::host
