// SPDX-License-Identifier: Apache-2.0
// Basic types of the old 16-bit platform as this port represents them: handles are 16-bit values
// from the platform's tables, far pointers are native pointers, and the widths are the documented ones.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int16_t;
using UINT = uint16_t;
using WPARAM = uint16_t;
// On the old platform LPARAM was 32 bits and often carried a far pointer. A far pointer is a native
// pointer here, so LPARAM and LRESULT are wide enough to hold one; values that are 32-bit numbers
// keep their meaning in the low 32 bits.
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using HANDLE = uint16_t;
using HGLOBAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HWND = HANDLE;
using HICON = HANDLE;
using HDC = HANDLE;

// A code pointer as GetProcAddress returns it; the caller casts it to the export's real type.
using FARPROC = void (*)();

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Libraries are built with hidden visibility; these mark what a library offers to others.
// TARKEN_EXPORT: a C entry point under its plain name. TARKEN_API: a C++ interface of the project.
#define TARKEN_API __attribute__((visibility("default")))
#define TARKEN_EXPORT extern "C" TARKEN_API
