// SPDX-License-Identifier: Apache-2.0
#include "host/printer_description.h"

#include <iterator>

namespace tarken::host {
namespace {

// Each model's keywords are its printer description's.
const PrinterDescription kDescriptions[] = {
    {1, "Tarken Colour Copier 1", "libtarken-oem-m1.so", &ModelKeywords(1)},
    {2, "Tarken Colour Copier 2", "libtarken-oem-m2.so", &ModelKeywords(2)},
    {3, "Tarken Colour Copier 3", "libtarken-oem-m3.so", &ModelKeywords(3)},
    {4, "Tarken Colour Copier 4", "libtarken-oem-m4.so", &ModelKeywords(4)},
    {5, "Tarken Colour Copier 5", "libtarken-oem-m5.so", &ModelKeywords(5)},
    {6, "Tarken Colour Copier 6", "libtarken-oem-m6.so", &ModelKeywords(6)},
    {7, "Tarken Colour Copier 7", "libtarken-oem-m7.so", &ModelKeywords(7)},
    {8, "Tarken Colour Copier 8", "libtarken-oem-m8.so", &ModelKeywords(8)},
    {9, "Tarken Colour Copier 9", "libtarken-oem-m9.so", &ModelKeywords(9)},
    {10, "Tarken Colour Copier 10", "libtarken-oem-m10.so", &ModelKeywords(10)},
    {11, "Tarken Colour Copier 11", "libtarken-oem-m11.so", &ModelKeywords(11)},
};
// FindModelDescription indexes the table by number, so it needs 11 - 1 + 1 = 11 entries. Only the
// count is checked here: the entries must also stay in model order.
static_assert(std::size(kDescriptions) == kLastCopierModel - kFirstCopierModel + 1);

}  // namespace

// Lets DefaultModelDescription dereference its lookup without a null check.
static_assert(TARKEN_COPIER_MODEL >= kFirstCopierModel && TARKEN_COPIER_MODEL <= kLastCopierModel,
              "copier models run from 1 to 11");

std::span<const PrinterDescription> ModelDescriptions() { return kDescriptions; }

const PrinterDescription* FindModelDescription(int model) {
  if (model < kFirstCopierModel || model > kLastCopierModel) return nullptr;
  // Model 1 is entry 0 and model 11 is entry 10.
  const PrinterDescription& description = kDescriptions[model - kFirstCopierModel];
  return &description;
}

const PrinterDescription* FindModelDescriptionNamed(const std::string& model_name) {
  for (const PrinterDescription& description : kDescriptions) {
    // Compares the text, not the pointers, since one side is a std::string.
    if (model_name == description.model_name) return &description;
  }
  return nullptr;
}

const PrinterDescription& DefaultModelDescription() { return *FindModelDescription(TARKEN_COPIER_MODEL); }

// The name follows the model built in: with TARKEN_COPIER_MODEL 3 it is "Tarken Colour Copier 3",
// and a build for another model has another default printer.
std::string DefaultPrinterName() { return DefaultModelDescription().model_name; }

}  // namespace tarken::host
