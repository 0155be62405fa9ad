// SPDX-License-Identifier: Apache-2.0
// The one unit that differs between the model plug-ins: each library links this file compiled for
// its own copier model, so the rest of the plug-in is compiled once for all eleven.
#include "plugin/copier_model.h"

static_assert(TARKEN_COPIER_MODEL >= 1 && TARKEN_COPIER_MODEL <= 11, "copier models run from 1 to 11");

int CopierModel() { return TARKEN_COPIER_MODEL; }
