// SPDX-License-Identifier: Apache-2.0
// The copier model that this plug-in library serves; each model's library links its own definition
// (plugin/model/), so the shared objects ask for it instead of carrying it.
#pragma once

int CopierModel();
