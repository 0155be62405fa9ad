// SPDX-License-Identifier: Apache-2.0
// Global memory: movable blocks behind 16-bit handles, as the old platform gave them out. A block is
// reached only through GlobalLock, which counts; a freed handle stops resolving at once.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Returns the new block's handle, or 0 when no memory could be had. Without GMEM_ZEROINIT the block
// holds a fill pattern, not zeros.
TARKEN_EXPORT HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Returns the block's address and counts one more lock, or null when the handle names no block.
TARKEN_EXPORT void* GlobalLock(HGLOBAL block);
// Counts one lock less; returns TRUE while the block is still locked.
TARKEN_EXPORT BOOL GlobalUnlock(HGLOBAL block);
// Frees the block whatever its lock count; returns 0 on success and the handle when it names no block.
TARKEN_EXPORT HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes, 0 when the handle names no block.
TARKEN_EXPORT DWORD GlobalSize(HGLOBAL block);
// The block's lock count in the low byte, 0 when the handle names no block.
TARKEN_EXPORT UINT GlobalFlags(HGLOBAL block);

namespace platform {

// A global block locked for the length of one call: locked when made, unlocked when it goes.
// `get()` is null when the handle is 0 or names no block.
template <typename Block>
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL handle)
      : handle_(handle), block_(handle == 0 ? nullptr : static_cast<Block*>(GlobalLock(handle))) {}
  ~LockedBlock() {
    if (block_ != nullptr) GlobalUnlock(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  Block* get() const { return block_; }
  Block* operator->() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }

 private:
  HGLOBAL handle_;
  Block* block_;
};

}  // namespace platform

namespace platform::testing {

// Makes `count` calls of GlobalAlloc fail, as a machine out of memory would, once `after` more
// calls have succeeded.
TARKEN_API void FailNextGlobalAllocs(unsigned count, unsigned after = 0);
// How many global blocks are allocated and not yet freed.
TARKEN_API std::size_t LiveGlobalBlocks();

}  // namespace platform::testing
