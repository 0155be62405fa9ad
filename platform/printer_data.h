// SPDX-License-Identifier: Apache-2.0
// Printer data: values that the platform keeps for each printer by name, each a type and some bytes,
// under predefined value numbers. The host fills them when it opens a printer; the plug-in reads
// them with DRVGETPRINTERDATA.
#pragma once

#include <span>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "platform/resource_name.h"
#include "platform/types.h"

// The predefined value that holds the printer's model name, a text: the name of its driver's key
// in the registry.
inline constexpr UINT kPrinterDataModelName = 2;

// Where the registry lists the printer drivers, under HKEY_LOCAL_MACHINE: one key per model, whose
// path is this text followed directly by the model name, with the values "Driver" and "Data File".
inline constexpr const char kPrinterDriversKey[] =
    "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\";

// Reads the value `value` (a predefined value number carried in the name pointer, as
// MAKEINTRESOURCE gives it) of the printer named `printer` into `data`, which has room for `size`
// bytes. The bytes are copied exactly as stored, a text's terminating NUL only when the value holds
// one. *type (when not null) receives the value's type and *needed (when not null) its size, also
// when the room is too small. Returns ERROR_SUCCESS, ERROR_INVALID_PRINTER_NAME for a printer the
// platform does not know, ERROR_FILE_NOT_FOUND for a value it does not hold (value names given as
// text are not kept), ERROR_MORE_DATA when the value does not fit (`data` is left as it was), or
// ERROR_INVALID_PARAMETER for a null printer or data pointer.
TARKEN_EXPORT DWORD DRVGETPRINTERDATA(const char* printer, const char* value, DWORD* type, BYTE* data, DWORD size,
                                      DWORD* needed);

namespace platform {

// Stores the printer's value, replacing an earlier one of the same number.
TARKEN_API void SetPrinterData(std::string_view printer, UINT value, DWORD type, std::span<const BYTE> data);
// A text value as REG_SZ: the text and its terminating NUL.
TARKEN_API void SetPrinterText(std::string_view printer, UINT value, std::string_view text);

namespace testing {

// Forgets every printer's values.
TARKEN_API void ClearPrinterData();

}  // namespace testing
}  // namespace platform
