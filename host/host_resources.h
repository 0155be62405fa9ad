// SPDX-License-Identifier: Apache-2.0
// The host's own resources (its About template), compiled into the host library.
#pragma once

#include "platform/types.h"

namespace tarken::host {

// The host's About template, "ABOUT.dlg" among its resources.
inline constexpr const char* kAboutTemplate = "ABOUT";

// Attaches the host's resources to its module handle. The host library is usually linked into its
// front end, so it starts before the platform knows it as a module; whoever loads the host's
// module calls this with the handle.
TARKEN_API void AttachHostResources(HMODULE host_module);

}  // namespace tarken::host
