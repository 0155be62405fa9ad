// SPDX-License-Identifier: Apache-2.0
// Loads the print service library (print_service.h) from the host library's folder, where it is
// built and installed beside the other libraries, the first time a command needs it. It stays
// loaded for the rest of the process: libcups keeps per-thread data whose destructors live in it.
#pragma once

#include "cups/print_service.h"

namespace tarken::cups {

// The library's service. Throws HostError naming the library's file and the loader's reason when
// it does not load or is not this build's (it lacks kPrintServiceEntry).
const PrintService& LoadPrintService();

}  // namespace tarken::cups
