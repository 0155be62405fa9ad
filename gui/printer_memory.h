// SPDX-License-Identifier: Apache-2.0
// The printer that the window showed last, remembered for the next time it opens without a printer
// named: one line in $XDG_CONFIG_HOME/tarken/tarken-properties.conf (else under ~/.config), written
// whole under a temporary name and renamed into place. A file that cannot be read or written is
// as good as none: the window then opens the printer tarken would choose.
#pragma once

#include <optional>
#include <string>

namespace gui {

// The file; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string PrinterMemoryPath();
std::optional<std::string> RememberedPrinter();
void RememberPrinter(const std::string& name);

// Whether the words or the environment name a printer (--printer, -d, $PRINTER), so that the
// remembered one does not stand in for it.
bool NamesAPrinter(int argc, char** argv);

}  // namespace gui
