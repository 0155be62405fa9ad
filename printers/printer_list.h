// SPDX-License-Identifier: Apache-2.0
// Every printer a user has and which one is the default, as `tarken printers list` and
// `tarken printers default` show and change them: the print server's tarken queues, then the
// store's local printers (a queue the store remembers is none of them, whether the server lists it
// now or not).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/settings_store.h"

namespace tarken::printers {

struct ListedPrinter {
  std::string name;
  int model = 0;
  bool is_queue = false;
  bool is_default = false;  // lp's default when it is a tarken queue, else the store's local default
};

struct PrinterListing {
  std::vector<ListedPrinter> printers;
  std::string problem;  // why the server's queues are missing; empty when it was asked, or none may answer
};

// The printers, with one request to the server where one may answer (no print service library is
// loaded elsewhere). Throws what the store throws.
PrinterListing ListPrinters(host::SettingsStore& store);

// Makes the printer the default: a tarken queue the user's default destination, as lpoptions -d
// does; a local printer the store's default, dropping the user's own default destination when it
// is a tarken queue that would come first. Returns a notice when the server's own default, a
// tarken queue that its administrator chose, still comes first. Throws host::InvalidRequest for a
// name that is neither (naming the server's problem when it could not be asked), and what the
// options file and the store throw.
std::optional<std::string> MakeDefault(host::SettingsStore& store, const std::string& name);

}  // namespace tarken::printers
