// SPDX-License-Identifier: Apache-2.0
#include "platform/resource_block.h"

#include <cstring>
#include <set>

#include "platform/global_memory.h"
#include "platform/module.h"
#include "platform/single_thread.h"

namespace {

// Copies module resource files into global memory blocks and remembers their handles in one set,
// which is how FreeResource tells a resource from any other block.
std::set<HGLOBAL>& LoadedResources() {
  static std::set<HGLOBAL> loaded;
  return loaded;
}

}  // namespace

BOOL FreeResource(HGLOBAL resource) {
  platform::AssertPlatformThread();
  // The handle leaves the set before the block is freed, so a second release finds nothing and
  // returns TRUE without reaching GlobalFree.
  if (LoadedResources().erase(resource) == 0) return TRUE;
  return GlobalFree(resource) == 0 ? FALSE : TRUE;
}

namespace platform {

HGLOBAL LoadResourceBlock(HINSTANCE module, const char* file) {
  const EmbeddedFile* source = FindModuleResource(module, file);
  if (source == nullptr) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(source->size));
  if (block == 0) return 0;
  std::memcpy(GlobalLock(block), source->bytes, source->size);
  GlobalUnlock(block);
  LoadedResources().insert(block);
  return block;
}

bool IsResourceLoaded(HGLOBAL resource) { return LoadedResources().contains(resource); }

}  // namespace platform
