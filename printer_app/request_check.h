// Checks of IPP requests that PAPPL does not make, run before PAPPL handles a request:
//
// - Print-Job, Validate-Job, Create-Job and Set-Job-Attributes: every vendor attribute's value must
//   be one the copier model takes; Set-Printer-Attributes: every NAME-default likewise. A bad value
//   is refused with client-error-attributes-or-values-not-supported naming it and its choices, and
//   nothing is stored or printed.
// - The account password is refused wherever it is given: job and printer attributes are shown to
//   anyone who asks and printer defaults are kept in the clear.
// - A document format other than PostScript, PDF or one to detect is refused with
//   client-error-document-format-not-supported: raster is not printed.
#pragma once

#include <pappl/pappl.h>

namespace tarken::printer_app {

// PAPPL's operation callback; `data` is the AppContext. True when it answered the request.
bool CheckRequest(pappl_client_t* client, void* data);

}  // namespace tarken::printer_app
