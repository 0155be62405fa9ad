// SPDX-License-Identifier: Apache-2.0
// tarken-chain-counter: a chained spool library that counts the pages and bytes of every job and
// passes each call on unchanged, to the platform spooler when its count is 0 or 1, or else to the
// next library of its chain. When a job closes it reports one line,
//   tarken-chain-counter: TITLE: PAGES pages, BYTES bytes
// appended to the file that $TARKEN_CHAIN_COUNTER_LOG names (created with mode 0600), or written to
// standard error when that is unset or empty. A deleted or failed job is not reported.
//
// A host puts it in a job's chain by naming its file in a chain record (`tarken print --chain`).
// Like the rest of the platform it is used from one thread.
#pragma once

#include <cstdint>

#include "abi/spool_chain.h"
#include "platform/types.h"

// Opens the job on the next stage; returns this stage's job value, or 0 when the next stage could
// not be opened (its library does not load or lacks an entry point, or it refused the job).
TARKEN_EXPORT int16_t OEMOpenJob(const char* output, const char* title, HDC dc, WORD count,
                                 const SpoolChainEntry* chain);
// The other five pass the call on and return the next stage's result, or -1 for an unknown job.
TARKEN_EXPORT int16_t OEMStartSpoolPage(WORD job);
TARKEN_EXPORT int16_t OEMEndSpoolPage(WORD job);
TARKEN_EXPORT int16_t OEMWriteSpool(WORD job, const void* data, WORD length);
TARKEN_EXPORT int16_t OEMCloseJob(WORD job);
TARKEN_EXPORT int16_t OEMDeleteJob(WORD job, WORD flags);
