// SPDX-License-Identifier: Apache-2.0
// Which document of its job the filter prints. The print service runs the filter once for each
// document of a job (a banner page, each file of a multi-file job), and the device receives them
// one after the other as one job: the job's ticket goes into the first document's header only, so
// that the copier's print server finds one ticket per job, as for a job of one document.
//
// Nothing that the print service passes a filter numbers the documents, so the first document of a
// run of the job leaves a mark in the service's folder for temporary files ($TMPDIR): a file named
// after the job's UUID and the time its processing started, made only if it is not there
// (O_EXCL), which every later document of the run finds. A job that runs again (restarted, or
// after a failure) starts processing anew, with a new time, so its first document carries the
// ticket again. Marks older than a day are removed as a first document claims its own.
//
// When the documents cannot be told apart (no $TMPDIR, no job UUID or processing time, as when
// the filter is run by hand, or a mark that cannot be made), every document is taken for a first
// one: a job never loses its ticket, though it may then carry one per document.
#pragma once

#include <string>
#include <vector>

#include "cups/job_option_string.h"

namespace tarken::cups {

enum class JobDocument { kFirst, kLater };

// How long a mark is kept at most: no run of a job's documents takes that long.
inline constexpr int kMarkLifetimeSeconds = 24 * 60 * 60;

struct DocumentClaim {
  JobDocument document = JobDocument::kFirst;
  std::string problem;  // why the documents could not be told apart when a mark failed; else empty
};

// Claims the job's ticket for this document: kFirst for the first document of the job's run,
// kLater for every one after it. `options` are the job's options as the filter got them;
// `temporary_folder` is $TMPDIR, or null.
DocumentClaim ClaimJobTicket(const std::vector<JobOption>& options, const char* temporary_folder);

}  // namespace tarken::cups
