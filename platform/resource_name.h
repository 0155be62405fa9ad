// SPDX-License-Identifier: Apache-2.0
// Resource names: a resource is named either by a text or by an integer id carried in the name
// pointer itself (the pointer's value is the id), as the old platform passed them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// An integer resource id carried in a name pointer.
inline const char* MAKEINTRESOURCE(UINT id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }

// Whether a name pointer carries an integer resource id rather than pointing at a name.
inline bool IS_INTRESOURCE(const char* name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFFu; }

// The id that an integer-resource name pointer carries.
inline UINT RESOURCE_ID(const char* name) { return static_cast<UINT>(reinterpret_cast<uintptr_t>(name)); }

namespace platform {

// The file among a module's resources that holds the named resource: "117.dlg" for id 117 and
// extension ".dlg", "OEM_UIC.dlg" for the name "OEM_UIC". Empty for a null name.
inline std::string ResourceFileName(const char* name, const char* extension) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) return std::to_string(RESOURCE_ID(name)) + extension;
  return std::string(name) + extension;
}

}  // namespace platform
