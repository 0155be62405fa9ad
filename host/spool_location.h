// Where a printer's jobs go when the user names no output: a folder of the printer's own beside
// the settings store.
#pragma once

#include <string>

#include "platform/types.h"

namespace tarken::host {

// <store folder>/spool/<printer name>, the name written so that it is one plain folder name
// whatever the printer is called: letters, digits, ' ', '_', '-' and '.' (but not a leading '.')
// stay, every other byte becomes '%' and two hexadecimal digits. Different names give different
// folders.
TARKEN_API std::string PrinterSpoolFolder(const std::string& store_path, const std::string& printer);

}  // namespace tarken::host
