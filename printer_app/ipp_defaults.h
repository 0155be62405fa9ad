// SPDX-License-Identifier: Apache-2.0
// A copier printer's defaults set over IPP (Set-Printer-Attributes), checked and stored as the
// web page stores them (printer_defaults.h).
//
// PAPPL 1.3.1 handles Set-Printer-Attributes itself: it stores any vendor NAME-default it is given
// and refuses sides-default and output-bin-default, which it keeps no setter for. It lets the
// application see the request only when it asks whether the client may administer (server_access.h),
// so TakeDefaultsRequest runs then, for an administrator's request, before PAPPL reads it:
//
//   - The request's defaults of the copier's options (every vendor NAME-default, and
//     print-color-mode-default, sides-default and output-bin-default) are checked whole over the
//     printer's present defaults, each value against the model's choices and the result against
//     the option rules. When anything is wrong the answer is client-error-attributes-or-values-
//     not-supported (a bad value, with the attribute in the unsupported group) or client-error-
//     conflicting-attributes (a broken rule), its message naming every cause, and nothing is stored.
//   - A good request without sides-default or output-bin-default is left to PAPPL, which stores
//     it whole.
//   - A good request with either is carried out here: its defaults of the copier's options are
//     stored together and taken out of the request, so that PAPPL, finding nothing left of
//     them, answers successful-ok. Such a request carries only those defaults: one that also sets
//     an attribute of PAPPL's own (printer-location, media-col-default, ...) is refused, since the
//     two halves could not be stored as one.
//
// Requests over the control socket are PAPPL's alone: PAPPL asks nobody about them (the socket
// admits only administrators, runtime_folder.h), so there they are as PAPPL takes them, and a job
// names a bad stored default when it meets it (job_printing.h).
#pragma once

#include <pappl/pappl.h>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

// For a Set-Printer-Attributes request to a copier printer from a client that may administer;
// does nothing for any other request.
void TakeDefaultsRequest(pappl_client_t* client, AppContext& context);

}  // namespace tarken::printer_app
