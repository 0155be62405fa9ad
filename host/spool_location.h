// SPDX-License-Identifier: Apache-2.0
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

// Throws InvalidRequest when the printer's spool folder name would be longer than the file system
// that holds the store allows for one name (as the nearest existing folder reports it; 255 bytes
// when it reports nothing), so that such a printer is refused when it is installed rather than on
// every print.
TARKEN_API void RequireSpoolFolderNameFits(const std::string& store_path, const std::string& printer);

}  // namespace tarken::host
