// SPDX-License-Identifier: Apache-2.0
// One job of the print service through the copiers' filter: the job's option record is made from
// the model's first-time defaults, then the defaults that the queue's printer description marks,
// then the job's standard attributes and own options (JobChoices); the plug-in runs with that
// record through the host, in memory (no settings store, no files), and the document goes to
// standard output with the job ticket where `tarken print` puts it (host/ticket_insertion.h), in
// the job's first document only (filter_job_documents.h). A document that already carries a whole
// ticket (one that `tarken print --queue` sent) keeps it and gets no second one.
//
// The filter is the last of the print service's chain, after pstops (or pdftops): the document it
// gets is one copy, which asks the device for the job's copies (the printer description's
// *cupsManualCopies says why), so it makes none of its own and ignores the copies argument. Job
// options that are not fields of the model (the service's own: media, number-up, gamma, ...) are
// the chain's business and are left alone; a bad value for a field stops the job.
//
// The account password is never taken from a job option or the printer description: the print
// service shows job options to other users and logs them. Such a job is refused.
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "cups/ppd_reading.h"

namespace tarken::cups {

// The filter's arguments as the print service passes them.
struct FilterJob {
  std::string job_id;
  std::string user;
  std::string title;
  std::string copies;   // the copies the job asks of the device, which the chain writes into it
  std::string options;  // the job's options, as cupsParseOptions reads them
  std::string file;     // empty: the document comes on standard input
  // The print service's folder for temporary files ($TMPDIR), where the job's first document
  // leaves its mark (filter_job_documents.h); empty for none.
  std::string temporary_folder;
};

// A job that must not print: a bad or refused option, a document that cannot be read.
class FilterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The job's choices for its record, `Field=Value`, in the layers they apply in (options/
// standard_attributes.h says how the last two meet): the defaults that the description marks,
// with the job's user as the owner when neither they nor the job give one; the settings of the
// job's standard attributes (sides, print-color-mode, finishings, collate, ...); the job's own
// options of the model's fields. Options are found by the description's keywords and the fields'
// names (ppd_keywords.h); names that are neither (the print service's own options) are left out;
// a text given as a custom choice ("Custom.Ann") is its text, and the description's "None" gives
// none.
struct JobChoices {
  std::vector<std::string> marked;
  std::vector<std::string> standard;
  std::vector<std::string> own;

  bool operator==(const JobChoices&) const = default;
};

// Throws FilterError for the password, and for a standard attribute's value that the model cannot
// carry out (sides=two-sided-short-edge on a model that binds on the long edge only).
JobChoices SortJobChoices(int model, const std::vector<MarkedDefault>& marked, const std::string& job_options,
                          const std::string& user);

// Prints the job: writes it to standard output, and "PAGE:" lines to standard error as its pages
// start. Throws FilterError, CupsError, HostError or StoreError; the job may then have written
// part of its output.
void RunFilterJob(const FilterJob& job, const char* ppd_path, const volatile std::sig_atomic_t* cancelled);

}  // namespace tarken::cups
