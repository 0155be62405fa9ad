// SPDX-License-Identifier: Apache-2.0
// Error values that the registry and printer-data queries return, the old platform's numbers.
#pragma once

#include "platform/types.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;  // no such key or value
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;  // the key handle names no open key
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_MORE_DATA = 234;  // the buffer is smaller than the value
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
