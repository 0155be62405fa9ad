// SPDX-License-Identifier: Apache-2.0
// The names of a state file saved by tarken-printer-app 0.1.0, read as this version names them.
// 0.1.0 named choices in IPP's style without a "-" before a number ("mailbox-bin1", "custom3"), and
// on the models whose duplex is the on/off DuplexFlag it offered that field as the vendor attribute
// duplex-flag instead of sides. PAPPL reads a state as it is: it would drop an output-bin default
// of an old name and keep a duplex-flag default that no job reads. So before the state is read,
// within each copier printer's section:
//
//   - a standard attribute's default ("output-bin-default mailbox-bin1") and a vendor choice's
//     ("press-profile-default custom3") take the keyword that this version gives the same choice;
//   - the default of a field that a standard attribute now carries ("duplex-flag-default
//     duplex-no-tumble") becomes that attribute's default ("sides-default two-sided-long-edge"), in
//     place of the section's own line of it.
//
// Anything else, and every value that names no choice, stays as it is. No PAPPL here.
#pragma once

#include <string>
#include <string_view>

namespace tarken::printer_app {

// The state's text with its names upgraded; `changed` receives how many lines changed.
std::string UpgradeSavedNames(std::string_view state, int& changed);

}  // namespace tarken::printer_app
