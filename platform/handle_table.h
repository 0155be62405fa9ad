// SPDX-License-Identifier: Apache-2.0
// A table of objects behind 16-bit handles. Handle 0 never names anything. Handles are handed out
// round-robin above a floor, so a freed handle stops resolving at once and is not reused soon.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {

template <typename Object>
class HandleTable {
 public:
  explicit HandleTable(uint16_t first_handle = 1) : first_(first_handle), next_(first_handle) {}

  // Stores the object and returns its new handle, or 0 when all handles are in use.
  uint16_t Add(std::unique_ptr<Object> object) {
    const uint32_t span = 0x10000u - first_;
    for (uint32_t tried = 0; tried < span; ++tried) {
      const uint16_t handle = next_;
      next_ = next_ == 0xFFFF ? first_ : static_cast<uint16_t>(next_ + 1);
      if (!objects_.contains(handle)) {
        objects_.emplace(handle, std::move(object));
        return handle;
      }
    }
    return 0;
  }

  Object* Find(uint16_t handle) const {
    const auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : found->second.get();
  }

  bool Remove(uint16_t handle) { return objects_.erase(handle) == 1; }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& [handle, object] : objects_) visit(handle, *object);
  }

  std::size_t size() const { return objects_.size(); }

 private:
  uint16_t first_;
  uint16_t next_;
  std::unordered_map<uint16_t, std::unique_ptr<Object>> objects_;
};

}  // namespace platform
