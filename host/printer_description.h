// What the host knows of a copier model: the name it installs the printer under and the option
// keywords of its printer description, whose counts the plug-in reads at the start of every session.
#pragma once

#include <cstdint>
#include <string>

#include "host/printer_keywords.h"
#include "platform/types.h"

namespace tarken::host {

struct PrinterDescription {
  int model;
  const char* model_name;
  const PrinterKeywords* keywords;  // their counts are host keys 4000 and 4001
};

// The description of the model the plug-in is built for.
TARKEN_API const PrinterDescription& BuiltModelDescription();

// The name a printer gets when none is given.
TARKEN_API std::string DefaultPrinterName();

}  // namespace tarken::host
