// SPDX-License-Identifier: Apache-2.0
#include "cups/cups_error.h"

#include <cups/cups.h>

namespace tarken::cups {

// Falls back to the last IPP status's text when libcups has no message.
std::string LastCupsError() {
  const char* text = cupsLastErrorString();
  return text == nullptr || *text == '\0' ? ippErrorString(cupsLastError()) : text;
}

}  // namespace tarken::cups
