// SPDX-License-Identifier: Apache-2.0
// What the window remembers for the next time it opens: the printer that it showed last, for when
// no printer is named, and the size the user gave it then. One line each ("printer=NAME",
// "size=WIDTHxHEIGHT") in $XDG_CONFIG_HOME/tarken/tarken-properties.conf (else under ~/.config),
// written whole under a temporary name and renamed into place; remembering one keeps the other. A
// file that cannot be read or written is as good as none: the window then opens the printer tarken
// would choose, at the size that shows the pages whole.
#pragma once

#include <QSize>
#include <optional>
#include <string>

namespace gui {

// The file; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string PrinterMemoryPath();
std::optional<std::string> RememberedPrinter();
void RememberPrinter(const std::string& name);
// A remembered size is a valid one.
std::optional<QSize> RememberedSize();
void RememberSize(const QSize& size);

// Whether the words or the environment name a printer (--printer, -d, $PRINTER), so that the
// remembered one does not stand in for it.
bool NamesAPrinter(int argc, char** argv);

}  // namespace gui
