// SPDX-License-Identifier: Apache-2.0
// The chain of spool stages that a host describes to OEMOPENJOB, and the six entry points that a
// chained spool library exports. Every stage takes the same calls: it passes them to the platform
// spooler when its count is 0 or 1, or else loads the library that its chain record names and
// passes them on with the count one less and the chain one record further on.
//
// A host that puts libraries L1 ... Ln in front of the platform spooler passes count n + 1 and an
// array of n + 1 records: record i names L(i+1), and the last record, which no stage reads, stands
// for the platform spooler.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SpoolChainEntry {
  const char* LibraryFile;  // the library to load as the next stage, a zero-terminated file name
  BYTE Reserved[6];         // the host's; no stage of ours reads them
  DWORD Value;              // the host's value for the stage that loads LibraryFile
};

// The entry points of a stage, with the arguments of the plug-in's own spool exports. OpenJob
// returns the stage's job value, 0 for a failed open; the others return the stage's result.
using SpoolOpenJobProc = int16_t (*)(const char* output, const char* title, HDC dc, WORD count,
                                     const SpoolChainEntry* chain);
using SpoolJobProc = int16_t (*)(WORD job);
using SpoolWriteProc = int16_t (*)(WORD job, const void* data, WORD length);
using SpoolDeleteJobProc = int16_t (*)(WORD job, WORD flags);

// The names under which a chained library exports its entry points.
inline constexpr const char* kChainedOpenJob = "OEMOpenJob";
inline constexpr const char* kChainedStartSpoolPage = "OEMStartSpoolPage";
inline constexpr const char* kChainedEndSpoolPage = "OEMEndSpoolPage";
inline constexpr const char* kChainedWriteSpool = "OEMWriteSpool";
inline constexpr const char* kChainedDeleteJob = "OEMDeleteJob";
inline constexpr const char* kChainedCloseJob = "OEMCloseJob";
