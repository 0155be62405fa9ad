// SPDX-License-Identifier: Apache-2.0
// Where the settings store lives when nobody names it.
#pragma once

#include <string>

#include "platform/types.h"

namespace tarken::host {

// $TARKEN_STORE when it is set and not empty; else $XDG_DATA_HOME/tarken/settings.db when that is an
// absolute path; else $HOME/.local/share/tarken/settings.db, the home folder taken from the user
// database when HOME is unset. Throws StoreError when no home folder can be found at all.
TARKEN_API std::string DefaultStorePath();

// The folder that holds the store's file ("." for a bare file name). Files that belong with the
// store, such as the printers' spool folders, go beneath it.
TARKEN_API std::string StoreFolder(const std::string& store_path);

}  // namespace tarken::host
