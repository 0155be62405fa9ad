// SPDX-License-Identifier: Apache-2.0
#include "cups/print_service_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "cups/broken_pipes_ignored.h"
#include "host/host_error.h"
#include "host/plugin_session.h"

namespace tarken::cups {
namespace {

using PrintServiceEntry = decltype(&TarkenPrintService3);

const PrintService& Load() {
  const std::string path =
      (std::filesystem::path(host::HostLibraryPath()).parent_path() / kPrintServiceLibrary).string();
  void* library = nullptr;
  {
    // Loading it must not leave SIGPIPE ignored either.
    const BrokenPipesIgnored ignored;
    // RTLD_NOW makes an unresolved function symbol fail here and not in the middle of a later
    // call; RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (library == nullptr) throw host::HostError("cannot load the print service library " + path + ": " + dlerror());
  const auto entry = reinterpret_cast<PrintServiceEntry>(dlsym(library, kPrintServiceEntry));
  if (entry == nullptr) {
    // Copied before dlclose, which may replace the loader's message.
    const std::string reason = dlerror();
    dlclose(library);
    throw host::HostError(path + " is not this tarken's print service library: " + reason);
  }
  return *entry();
}

}  // namespace

const PrintService& LoadPrintService() {
  // If Load throws, the static stays uninitialised and the next call tries again; after a success
  // the same reference is returned.
  static const PrintService& service = Load();
  return service;
}

}  // namespace tarken::cups
