// SPDX-License-Identifier: Apache-2.0
// The plug-in's module instance handle, saved when the library starts. The pages and dialogs use it
// to reach the plug-in's own templates, strings and exports.
#pragma once

#include "platform/types.h"

HINSTANCE ModuleInstance();
