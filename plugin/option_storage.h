// SPDX-License-Identifier: Apache-2.0
// The option record's storage through the host: each user loads a fresh copy and, when it changes
// options, stores all 70 slots back. Nothing is cached between calls.
#pragma once

#include "options/job_options.h"
#include "plugin/oem_session.h"

// Fills all 280 bytes of the record from the host's slots.
void LoadJobOptions(const OemSession& session, options::JobOptions& record);

// Writes all 70 slots to the host, changed or not.
void StoreJobOptions(const OemSession& session, const options::JobOptions& record);

// Stores the first-time defaults and commits them, unless the host's tag says they were written.
void WriteFirstTimeDefaults(const OemSession& session, int model);
