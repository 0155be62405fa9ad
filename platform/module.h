// SPDX-License-Identifier: Apache-2.0
// Modules: shared libraries loaded by file name and looked up by export name, with reference counts.
// Module handles of loaded libraries are above 32; smaller values are LoadLibrary's error codes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_file.h"
#include "platform/types.h"

inline constexpr HINSTANCE kLoadErrorFileNotFound = 2;
inline constexpr HINSTANCE kLoadErrorBadFormat = 11;

// Loads the library (or counts one more reference to it) and returns its module handle, or an error
// value of 32 or less: kLoadErrorFileNotFound for a missing file, kLoadErrorBadFormat otherwise.
TARKEN_EXPORT HINSTANCE LoadLibrary(const char* path);
// Finds an export by its exact name, then by the name in capitals; null when neither exists.
TARKEN_EXPORT FARPROC GetProcAddress(HMODULE module, const char* name);
// Counts one reference less; the library is unloaded with its last reference.
TARKEN_EXPORT void FreeLibrary(HMODULE module);

namespace platform {

// The handle of the module that LoadLibrary is loading right now, 0 outside a load. A library's start
// step calls it to learn its own instance handle, as the old platform handed it to the library.
TARKEN_API HINSTANCE LoadingModuleHandle();

// Attaches a module's compiled-in resource files (string table, dialog templates, icons). A library
// calls it from its start step with its own instance handle.
TARKEN_API void AttachModuleResources(HINSTANCE module, const EmbeddedFile* files, unsigned count);

// The module's resource file of that name, or null.
TARKEN_API const EmbeddedFile* FindModuleResource(HINSTANCE module, const char* name);

// Whether the handle names a loaded module.
TARKEN_API bool IsModuleLoaded(HMODULE module);

namespace testing {

// A module made in memory whose exports are the given table; FreeLibrary ends it. Tests use it for
// hosts and chained libraries that export only some of their entry points.
TARKEN_API HMODULE CreateTableModule(std::vector<std::pair<std::string, FARPROC>> exports);

}  // namespace testing
}  // namespace platform
