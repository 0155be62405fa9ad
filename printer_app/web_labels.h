// SPDX-License-Identifier: Apache-2.0
// The labels of the property pages on PAPPL's options page. PAPPL 1.3.1 shows a vendor attribute
// by its IPP name and takes labels only from localization strings, and a system that has any adds
// one more copy of printer-strings-languages-supported to a printer's attributes at every
// Get-Printer-Attributes, without end. So the page's footer carries a small script instead: it asks
// kLabelsPath for the labels of the page's printer (its name is the first part of the page's path)
// and puts them on the rows and choices of the options form.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "printer_app/ipp_options.h"

namespace tarken::printer_app {

inline constexpr const char* kLabelsPath = "/tarken-labels";

// The footer of every page, with the script.
const char* FooterHtml();

// {"press-profile": {"label": "Press Profile", "choices": {"swop": "SWOP", ...}}, ...}
std::string LabelsJson(const IppOptions& ipp);

// The resource callback of kLabelsPath: "?PRINTER" answers the printer's labels, anything else 404.
// `data` is the AppContext.
bool ServeLabels(pappl_client_t* client, void* data);

}  // namespace tarken::printer_app
