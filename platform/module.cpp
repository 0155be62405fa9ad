// SPDX-License-Identifier: Apache-2.0
#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/single_thread.h"

namespace {

constexpr HMODULE kFirstModuleHandle = 33;

struct Module {
  void* library = nullptr;
  // A module made in memory by a test, with its exports in a table instead of a library.
  std::vector<std::pair<std::string, FARPROC>> table_exports;
  unsigned references = 1;
  const platform::EmbeddedFile* resources = nullptr;
  unsigned resource_count = 0;
};

platform::HandleTable<Module>& Modules() {
  static platform::HandleTable<Module> modules(kFirstModuleHandle);
  return modules;
}

HINSTANCE loading_module = 0;

Module* FindModule(HMODULE handle) {
  platform::AssertPlatformThread();
  return handle == 0 ? nullptr : Modules().Find(handle);
}

HMODULE FindByLibrary(void* library, HMODULE except) {
  HMODULE found = 0;
  Modules().ForEach([&](uint16_t handle, const Module& module) {
    if (handle != except && module.library == library) found = handle;
  });
  return found;
}

}  // namespace

HINSTANCE LoadLibrary(const char* path) {
  platform::AssertPlatformThread();
  struct stat file_status {};
  if (path == nullptr || stat(path, &file_status) != 0) return kLoadErrorFileNotFound;

  // The record exists before dlopen runs the library's start step, so that the library can learn
  // its handle and attach its resources while it starts.
  const HMODULE handle = Modules().Add(std::make_unique<Module>());
  if (handle == 0) return kLoadErrorBadFormat;
  const HINSTANCE outer_load = loading_module;
  loading_module = handle;
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  loading_module = outer_load;
  if (library == nullptr) {
    Modules().Remove(handle);
    return kLoadErrorBadFormat;
  }
  if (const HMODULE loaded = FindByLibrary(library, handle); loaded != 0) {
    // Already loaded: one more reference to the same module, and dlopen's own count stays paired.
    Modules().Remove(handle);
    ++Modules().Find(loaded)->references;
    dlclose(library);
    return loaded;
  }
  Modules().Find(handle)->library = library;
  return handle;
}

namespace {

// The module's own export of exactly that name. dlsym also searches a library's dependencies; an
// export of the old platform's modules is only ever the module's own, so others are not taken.
FARPROC OwnExport(const Module& module, const std::string& name) {
  if (module.library == nullptr) {
    for (const auto& [export_name, address] : module.table_exports) {
      if (export_name == name) return address;
    }
    return nullptr;
  }
  void* symbol = dlsym(module.library, name.c_str());
  if (symbol == nullptr) return nullptr;
  link_map* library_map = nullptr;
  link_map* symbol_map = nullptr;
  Dl_info info{};
  if (dlinfo(module.library, RTLD_DI_LINKMAP, &library_map) != 0 ||
      dladdr1(symbol, &info, reinterpret_cast<void**>(&symbol_map), RTLD_DL_LINKMAP) == 0 ||
      symbol_map != library_map) {
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

}  // namespace

FARPROC GetProcAddress(HMODULE handle, const char* name) {
  const Module* module = FindModule(handle);
  if (module == nullptr || name == nullptr) return nullptr;
  if (FARPROC exact = OwnExport(*module, name)) return exact;
  std::string capitals(name);
  for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return OwnExport(*module, capitals);
}

void FreeLibrary(HMODULE handle) {
  Module* module = FindModule(handle);
  if (module == nullptr || --module->references > 0) return;
  void* library = module->library;
  Modules().Remove(handle);
  if (library != nullptr) dlclose(library);
}

namespace platform {

HINSTANCE LoadingModuleHandle() { return loading_module; }

void AttachModuleResources(HINSTANCE handle, const EmbeddedFile* files, unsigned count) {
  if (Module* module = FindModule(handle)) {
    module->resources = files;
    module->resource_count = count;
  }
}

const EmbeddedFile* FindModuleResource(HINSTANCE handle, const char* name) {
  const Module* module = FindModule(handle);
  if (module == nullptr || name == nullptr) return nullptr;
  for (unsigned i = 0; i < module->resource_count; ++i) {
    if (std::strcmp(module->resources[i].name, name) == 0) return &module->resources[i];
  }
  return nullptr;
}

bool IsModuleLoaded(HMODULE handle) { return FindModule(handle) != nullptr; }

namespace testing {

HMODULE CreateTableModule(std::vector<std::pair<std::string, FARPROC>> exports) {
  auto module = std::make_unique<Module>();
  module->table_exports = std::move(exports);
  return Modules().Add(std::move(module));
}

}  // namespace testing

}  // namespace platform
