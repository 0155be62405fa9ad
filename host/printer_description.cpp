#include "host/printer_description.h"

namespace tarken::host {
namespace {

// The models share their option keywords.
const PrinterDescription kDescriptions[] = {
    {1, "Tarken Colour Copier 1", &CopierKeywords()},   {2, "Tarken Colour Copier 2", &CopierKeywords()},
    {3, "Tarken Colour Copier 3", &CopierKeywords()},   {4, "Tarken Colour Copier 4", &CopierKeywords()},
    {5, "Tarken Colour Copier 5", &CopierKeywords()},   {6, "Tarken Colour Copier 6", &CopierKeywords()},
    {7, "Tarken Colour Copier 7", &CopierKeywords()},   {8, "Tarken Colour Copier 8", &CopierKeywords()},
    {9, "Tarken Colour Copier 9", &CopierKeywords()},   {10, "Tarken Colour Copier 10", &CopierKeywords()},
    {11, "Tarken Colour Copier 11", &CopierKeywords()},
};

}  // namespace

static_assert(TARKEN_COPIER_MODEL >= 1 && TARKEN_COPIER_MODEL <= 11, "copier models run from 1 to 11");

const PrinterDescription& BuiltModelDescription() { return kDescriptions[TARKEN_COPIER_MODEL - 1]; }

std::string DefaultPrinterName() { return BuiltModelDescription().model_name; }

}  // namespace tarken::host
