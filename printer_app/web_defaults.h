// SPDX-License-Identifier: Apache-2.0
// A printer's "Printing Defaults" web page, in place of PAPPL's: the options grouped as the property
// pages group them (File, Color, Extras, Tray, Info, in that order, each under its caption, with the
// pages' labels and choices), the standard ones that the printer keeps a default of (colour mode,
// sides, output bin, paper type) among them on their pages.
//
// A change is taken only whole, as printer_defaults.h checks it: when anything is wrong the page
// names each bad value with the field's choices, or the broken rule, and nothing is stored. The
// page wants an administrator's login like every page that changes something (server_access.h) and
// PAPPL's form token.
#pragma once

#include <pappl/pappl.h>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

// Puts the page in place of PAPPL's for the printer; from the printer creation callback, before
// PAPPL adds its own.
void InstallDefaultsPage(pappl_printer_t* printer, AppContext& context);

}  // namespace tarken::printer_app
