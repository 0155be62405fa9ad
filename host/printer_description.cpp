#include "host/printer_description.h"

namespace tarken::host {
namespace {

// The printer descriptions carry no option keywords of their own yet: the keyword callbacks answer
// that there is no such keyword, and both counts are 0.
constexpr PrinterDescription kDescriptions[] = {
    {1, "Tarken Colour Copier 1", 0, 0},   {2, "Tarken Colour Copier 2", 0, 0},
    {3, "Tarken Colour Copier 3", 0, 0},   {4, "Tarken Colour Copier 4", 0, 0},
    {5, "Tarken Colour Copier 5", 0, 0},   {6, "Tarken Colour Copier 6", 0, 0},
    {7, "Tarken Colour Copier 7", 0, 0},   {8, "Tarken Colour Copier 8", 0, 0},
    {9, "Tarken Colour Copier 9", 0, 0},   {10, "Tarken Colour Copier 10", 0, 0},
    {11, "Tarken Colour Copier 11", 0, 0},
};

}  // namespace

static_assert(TARKEN_COPIER_MODEL >= 1 && TARKEN_COPIER_MODEL <= 11, "copier models run from 1 to 11");

const PrinterDescription& BuiltModelDescription() { return kDescriptions[TARKEN_COPIER_MODEL - 1]; }

std::string DefaultPrinterName() { return BuiltModelDescription().model_name; }

}  // namespace tarken::host
