// SPDX-License-Identifier: Apache-2.0
// What `tarken sheet show` writes: the sheet's pages with their living controls and whether the
// sheet is marked changed, as lines of text or as one JSON object:
//
//   {"changed": false, "pages": [{"title": "File", "template": 117, "procedure": "SPOOLDLGPROC",
//     "controls": [{"id": 1003, "kind": "radio", "caption": "Process and Print", "enabled": true,
//                   "visible": true, "checked": 1}, ...]}],
//    "left_out": [{"record": 2, "template": 113, "reason": "the plug-in holds no template 113"}]}
//
// Every control has id (-1 for none), kind, caption, enabled and visible (its own state); check
// boxes and radio buttons add checked, edits text (a password masked) and limit, combo boxes items
// and selection (-1 for none), icons icon (the resource id). A procedure that is no export is null.
// The page records that made no page (sheet_driver.h) follow the pages when the whole sheet is
// written: their position among the records, their template (null when none is chosen) and why.
#pragma once

#include <ostream>

#include "host/sheet_driver.h"

namespace cli {

// Writes every page, or only `page` when it is given.
void WriteSheet(const tarken::host::SheetDriver& driver, const tarken::host::SheetPage* page, bool json,
                std::ostream& out);

}  // namespace cli
