// SPDX-License-Identifier: Apache-2.0
// What the host knows of a copier model: the name it installs the printer under, the plug-in library
// that serves it and the option keywords of its printer description, whose counts the plug-in reads
// at the start of every session.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/printer_keywords.h"
#include "platform/types.h"

namespace tarken::host {

inline constexpr int kFirstCopierModel = 1;
inline constexpr int kLastCopierModel = 11;

struct PrinterDescription {
  int model;
  const char* model_name;
  const char* plugin_file;          // the model's plug-in, beside the host's library
  const PrinterKeywords* keywords;  // their counts are host keys 4000 and 4001
};

// Every model's description, in model order.
TARKEN_API std::span<const PrinterDescription> ModelDescriptions();

// The model's description; nullptr for a number outside 1 to 11.
TARKEN_API const PrinterDescription* FindModelDescription(int model);

// The description whose model name this is; nullptr when no model has it.
TARKEN_API const PrinterDescription* FindModelDescriptionNamed(const std::string& model_name);

// The model a printer gets when none is chosen: the one libtarken-oem.so is built for.
TARKEN_API const PrinterDescription& DefaultModelDescription();

// The printer that is installed on first use, with the default model, so that printing needs no
// set-up: the default model's name.
TARKEN_API std::string DefaultPrinterName();

}  // namespace tarken::host
