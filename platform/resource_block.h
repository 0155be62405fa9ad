// SPDX-License-Identifier: Apache-2.0
// Loaded resources: a copy of one of a module's resource files in a global memory block, handed out
// by its handle, as the old platform loaded a resource into memory and let its holder release it.
// Only FreeResource releases such a block; other blocks are not resources and it leaves them alone.
#pragma once

#include "platform/types.h"

// Releases a loaded resource. Returns FALSE when it was released, TRUE (as the old platform did)
// when the handle names no loaded resource.
TARKEN_EXPORT BOOL FreeResource(HGLOBAL resource);

namespace platform {

// Loads the module's resource file `file` ("ABOUT.dlg") into a new block; 0 when the module holds
// no such file or no memory can be had. The caller owns the handle and releases it with FreeResource.
TARKEN_API HGLOBAL LoadResourceBlock(HINSTANCE module, const char* file);

// Whether the handle names a loaded resource not yet released.
TARKEN_API bool IsResourceLoaded(HGLOBAL resource);

}  // namespace platform
