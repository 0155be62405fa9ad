// SPDX-License-Identifier: Apache-2.0
#include "plugin/library_start.h"

#include "platform/embedded_file.h"
#include "platform/module.h"

extern const platform::EmbeddedFile kPluginResources[];
extern const unsigned kPluginResources_count;

namespace {

HINSTANCE module_instance = 0;

// The library's start step: keeps the instance handle when there is one and attaches the
// plug-in's resources to it.
BOOL LibMain(HINSTANCE instance) {
  if (instance != 0) {
    module_instance = instance;
    platform::AttachModuleResources(instance, kPluginResources, kPluginResources_count);
  }
  return TRUE;
}

// Runs when the library is loaded, after the runtime's own start-up.
__attribute__((constructor)) void StartLibrary() { LibMain(platform::LoadingModuleHandle()); }

}  // namespace

HINSTANCE ModuleInstance() { return module_instance; }
