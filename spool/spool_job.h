// SPDX-License-Identifier: Apache-2.0
// The job block that the plug-in wraps around every spool job. The host holds only the block's
// handle; the block holds the next stage's job value and, when the job goes through a chained spool
// library, that library's module and its six entry points.
//
// Invariant: a job block that exists has a job value that is not 0, and either all six entry points
// of a loaded library (with one reference to it) or none and no library. The block lives from a
// successful OEMOPENJOB to the first OEMCLOSEJOB or OEMDELETEJOB on its handle.
#pragma once

#include <cstdint>

#include "abi/spool_chain.h"
#include "platform/types.h"

struct SpoolJob {
  DWORD ChainValue;     // the chain record's value, copied at open; nothing reads it afterwards
  int16_t Job;          // the next stage's job value
  HMODULE NextLibrary;  // the chained library, 0 when the job goes to the platform spooler
  SpoolOpenJobProc NextOpenJob;
  SpoolJobProc NextStartSpoolPage;
  SpoolWriteProc NextWriteSpool;
  SpoolJobProc NextEndSpoolPage;
  SpoolJobProc NextCloseJob;
  SpoolDeleteJobProc NextDeleteJob;
};
