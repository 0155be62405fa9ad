// SPDX-License-Identifier: Apache-2.0
#include "platform/global_memory.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/handle_table.h"
#include "platform/single_thread.h"

namespace {

// Hands out byte blocks by handle from one table, each with a lock count that is reported but does
// not hold off GlobalFree. Calls that take a handle resolve it anew through FindBlock, which also
// checks the thread. Two counters let tests make chosen allocations fail before a block is made.
constexpr unsigned char kUninitialisedFill = 0xA5;
constexpr DWORD kLargestBlock = 16u << 20;

struct GlobalBlock {
  std::vector<unsigned char> bytes;
  UINT flags = 0;
  unsigned locks = 0;
};

platform::HandleTable<GlobalBlock>& Blocks() {
  static platform::HandleTable<GlobalBlock> blocks;
  return blocks;
}

unsigned successes_before_failures = 0;
unsigned failures_requested = 0;

GlobalBlock* FindBlock(HGLOBAL handle) {
  platform::AssertPlatformThread();
  return handle == 0 ? nullptr : Blocks().Find(handle);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  platform::AssertPlatformThread();
  // With `after` 2 and `count` 1, two calls pass while the first counter runs down to 0, the third
  // returns 0 and the fourth is normal again.
  if (failures_requested > 0) {
    if (successes_before_failures > 0) {
      --successes_before_failures;
    } else {
      --failures_requested;
      return 0;
    }
  }
  if (bytes > kLargestBlock) return 0;
  auto block = std::make_unique<GlobalBlock>();
  block->flags = flags;
  // A block of 0 bytes still gets one byte behind it, so that its address is never null.
  block->bytes.assign(std::max<DWORD>(bytes, 1), (flags & GMEM_ZEROINIT) ? 0 : kUninitialisedFill);
  block->bytes.resize(bytes);
  return Blocks().Add(std::move(block));
}

void* GlobalLock(HGLOBAL handle) {
  GlobalBlock* block = FindBlock(handle);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  GlobalBlock* block = FindBlock(handle);
  if (block == nullptr || block->locks == 0) return FALSE;
  --block->locks;
  // A block locked twice gives TRUE, then FALSE. FALSE also answers a bad handle or an unlocked
  // block, so it does not tell an error from the last unlock.
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  if (FindBlock(handle) == nullptr) return handle;
  Blocks().Remove(handle);
  return 0;
}

DWORD GlobalSize(HGLOBAL handle) {
  const GlobalBlock* block = FindBlock(handle);
  return block == nullptr ? 0 : static_cast<DWORD>(block->bytes.size());
}

UINT GlobalFlags(HGLOBAL handle) {
  const GlobalBlock* block = FindBlock(handle);
  // Capped, not masked: 256 locks read as 255, where the bare low byte would be 0 and look
  // unlocked.
  return block == nullptr ? 0 : static_cast<UINT>(std::min(block->locks, 0xFFu));
}

namespace platform::testing {

void FailNextGlobalAllocs(unsigned count, unsigned after) {
  failures_requested = count;
  successes_before_failures = after;
}

std::size_t LiveGlobalBlocks() { return Blocks().size(); }

}  // namespace platform::testing
