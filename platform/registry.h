// SPDX-License-Identifier: Apache-2.0
// The registry: an in-memory tree of keys, each holding named values of a type and some bytes,
// under predefined root keys. The plug-in only opens keys and reads values; the host fills the tree
// (SetRegistryValue) from what it keeps, since nothing of the tree outlives the process.
//
// A key path is key names separated by backslashes; empty names (a leading, trailing or doubled
// backslash) are skipped. Key and value names compare without regard to case, as the old platform's
// did. Open keys are handles of their own; a closed handle stops naming its key at once.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/types.h"

using HKEY = DWORD;

// The one predefined root that the port keeps. Open keys are numbered far below it.
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr DWORD REG_SZ = 1;  // a text with its terminating NUL
inline constexpr DWORD REG_BINARY = 3;

// Opens the existing key `path` under `key` (a root or an open key; a null or empty path opens `key`
// itself again) and stores its new handle in *result. ERROR_FILE_NOT_FOUND when the key does not
// exist, ERROR_INVALID_HANDLE when `key` names nothing; *result is 0 on every failure.
TARKEN_EXPORT DWORD RegOpenKey(HKEY key, const char* path, HKEY* result);

// Reads the value `name` of the open key (a null or empty name: the key's unnamed value). `reserved`
// is not used. On entry *size is the room in `data`. When the value exists, *size becomes its size
// in bytes and *type (when `type` is not null) its type; with room its bytes are copied into `data`
// exactly as stored (a text's terminating NUL is there only when the value holds one), without room
// (ERROR_MORE_DATA) `data` is left as it was. A null `data` asks for the size and type alone. ERROR_FILE_NOT_FOUND for
// no such value, ERROR_INVALID_HANDLE for a handle of no open key, ERROR_INVALID_PARAMETER for a null `size`.
TARKEN_EXPORT DWORD RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

// Closes an open key. ERROR_INVALID_HANDLE for a handle of no open key; a root stays open.
TARKEN_EXPORT DWORD RegCloseKey(HKEY key);

namespace platform {

// Stores a value, making the key and every key on its path as needed, replacing the value of that
// name. False for a root that the registry does not keep.
TARKEN_API bool SetRegistryValue(HKEY root, std::string_view path, std::string_view name, DWORD type,
                                 std::span<const BYTE> data);
// A text value as REG_SZ: the text and its terminating NUL.
TARKEN_API bool SetRegistryText(HKEY root, std::string_view path, std::string_view name, std::string_view text);

namespace testing {

// Removes every key and closes every open key handle.
TARKEN_API void ClearRegistry();
// How many key handles are open.
TARKEN_API std::size_t OpenRegistryKeys();

}  // namespace testing
}  // namespace platform
