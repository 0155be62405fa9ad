// SPDX-License-Identifier: Apache-2.0
#include "host/host_resources.h"

#include "platform/embedded_file.h"
#include "platform/module.h"

// The array's bound is unknown here, so sizeof cannot give its length; the separate count must be
// passed with it.
extern const platform::EmbeddedFile kHostResources[];
extern const unsigned kHostResources_count;

namespace tarken::host {

void AttachHostResources(HMODULE host_module) {
  platform::AttachModuleResources(host_module, kHostResources, kHostResources_count);
}

}  // namespace tarken::host
