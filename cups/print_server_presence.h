// SPDX-License-Identifier: Apache-2.0
// Whether a print server may be there to ask, found without loading libcups, which with the
// libraries it brings costs a command more than the rest of a ticket or a short print. A command
// that needs no named queue asks the server for the user's default destination only when this
// says that one may answer.
#pragma once

namespace tarken::cups {

// True when $CUPS_SERVER names a server, a client configuration (~/.cups/client.conf, or
// client.conf in $CUPS_SERVERROOT or /etc/cups) may name one, the local server's socket is there,
// or something listens on the local server's port (631 on the loopback address). False says that
// libcups would find no server either.
bool PrintServerMayAnswer();

}  // namespace tarken::cups
