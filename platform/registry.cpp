// SPDX-License-Identifier: Apache-2.0
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/single_thread.h"

namespace {

// Keeps a registry as a tree of keys in memory and serves it through numbered handles. A path is
// walked name by name from a start key, which ResolveKey finds from the root's constant or the
// table of open keys; opening and querying only look up, while SetRegistryValue makes what is
// missing. Open handles hold plain pointers into the tree, which stay good because each subkey has
// its own allocation and keys go only after ClearRegistry has closed every handle.
struct Value {
  DWORD type = REG_BINARY;
  std::vector<BYTE> bytes;
};

// Names are kept folded to lower case, so that lookups ignore case.
struct Key {
  std::map<std::string, std::unique_ptr<Key>> subkeys;
  std::map<std::string, Value> values;
};

struct OpenKey {
  Key* key;
};

Key& LocalMachine() {
  static Key root;
  return root;
}

platform::HandleTable<OpenKey>& OpenKeys() {
  static platform::HandleTable<OpenKey> keys;
  return keys;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  // std::tolower accepts only unsigned char values and EOF, so a negative char is converted first.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The key that a root or an open key's handle names; null for neither.
Key* ResolveKey(HKEY handle) {
  platform::AssertPlatformThread();
  if (handle == HKEY_LOCAL_MACHINE) return &LocalMachine();
  // The range check comes before the cast, which would otherwise turn 0x10001 into handle 1.
  if (handle == 0 || handle > 0xFFFF) return nullptr;
  const OpenKey* open = OpenKeys().Find(static_cast<uint16_t>(handle));
  return open == nullptr ? nullptr : open->key;
}

// Calls `visit` with each non-empty key name of the path, in order; stops when it returns false.
template <typename Visit>
void ForEachKeyName(std::string_view path, Visit visit) {
  while (!path.empty()) {
    const std::size_t separator = path.find('\\');
    const std::string_view name = path.substr(0, separator);
    // The last name has no separator after it; npos + 1 would wrap to 0 and hand back the same
    // path for ever.
    path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    if (!name.empty() && !visit(name)) return;
  }
}

Key* FindKey(Key& start, std::string_view path) {
  Key* key = &start;
  ForEachKeyName(path, [&](std::string_view name) {
    const auto found = key->subkeys.find(Folded(name));
    // A missing name leaves null and ends the walk, so the next step never looks through a null
    // key; an empty path returns the start key.
    key = found == key->subkeys.end() ? nullptr : found->second.get();
    return key != nullptr;
  });
  return key;
}

Key& MakeKey(Key& start, std::string_view path) {
  Key* key = &start;
  ForEachKeyName(path, [&](std::string_view name) {
    // operator[] adds a null entry for a new name, which the next line fills; an existing key is
    // kept with its values.
    std::unique_ptr<Key>& subkey = key->subkeys[Folded(name)];
    if (!subkey) subkey = std::make_unique<Key>();
    key = subkey.get();
    return true;
  });
  return *key;
}

}  // namespace

DWORD RegOpenKey(HKEY handle, const char* path, HKEY* result) {
  if (result != nullptr) *result = 0;
  Key* start = ResolveKey(handle);
  if (start == nullptr) return ERROR_INVALID_HANDLE;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  Key* key = FindKey(*start, path == nullptr ? std::string_view() : path);
  if (key == nullptr) return ERROR_FILE_NOT_FOUND;
  // Each open adds an entry of its own, so closing one handle leaves others for the same key
  // working.
  const uint16_t opened = OpenKeys().Add(std::make_unique<OpenKey>(OpenKey{key}));
  if (opened == 0) return ERROR_INVALID_HANDLE;
  *result = opened;
  return ERROR_SUCCESS;
}

DWORD RegQueryValueEx(HKEY handle, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  const Key* key = ResolveKey(handle);
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  const auto found = key->values.find(Folded(name == nullptr ? "" : name));
  if (found == key->values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = found->second;
  // The caller's room is read before *size is overwritten. A 5-byte value with room 3 sets *size
  // to 5 and the type, then returns ERROR_MORE_DATA.
  const DWORD room = *size;
  *size = static_cast<DWORD>(value.bytes.size());
  if (type != nullptr) *type = value.type;
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < value.bytes.size()) return ERROR_MORE_DATA;
  std::copy(value.bytes.begin(), value.bytes.end(), data);
  return ERROR_SUCCESS;
}

DWORD RegCloseKey(HKEY handle) {
  platform::AssertPlatformThread();
  if (handle == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  if (handle == 0 || handle > 0xFFFF || !OpenKeys().Remove(static_cast<uint16_t>(handle))) {
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}

namespace platform {

bool SetRegistryValue(HKEY root, std::string_view path, std::string_view name, DWORD type, std::span<const BYTE> data) {
  platform::AssertPlatformThread();
  if (root != HKEY_LOCAL_MACHINE) return false;
  Key& key = MakeKey(LocalMachine(), path);
  key.values[Folded(name)] = Value{type, std::vector<BYTE>(data.begin(), data.end())};
  return true;
}

bool SetRegistryText(HKEY root, std::string_view path, std::string_view name, std::string_view text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return SetRegistryValue(root, path, name, REG_SZ, bytes);
}

namespace testing {

void ClearRegistry() {
  platform::AssertPlatformThread();
  std::vector<uint16_t> open;
  // Handles are collected first, so that the table is not changed while ForEach walks it.
  OpenKeys().ForEach([&](uint16_t handle, const OpenKey&) { open.push_back(handle); });
  for (const uint16_t handle : open) OpenKeys().Remove(handle);
  LocalMachine() = Key();
}

std::size_t OpenRegistryKeys() { return OpenKeys().size(); }

}  // namespace testing
}  // namespace platform
