// SPDX-License-Identifier: Apache-2.0
// One job of a copier printer. Its option record comes from its attributes and the printer's
// defaults (ipp_options.h); a PDF document becomes PostScript first (pdf_to_postscript.h); the
// plug-in writes the job through the host, on the host's thread, into a file beside the job's
// document, which then goes to the printer's device, once for each copy, through a device that
// the job opens itself (app_context.h says why). The files are removed when
// the job ends, whatever happened.
//
// PAPPL 1.3.1 lets an application see a job's attributes only once the job runs, so values are
// checked here, before anything is printed: a job with a vendor value that its model does not take
// (its own or the printer's default), or with the account password (job attributes are shown to
// anyone who asks), is aborted with job-state-reasons errors-detected and a job-state-message that
// names every bad value and its choices. A job that cannot print for another cause (a document that
// is not PostScript or whose PDF does not convert, a device that fails) is aborted with the cause
// in its message and the log. The callback then answers false, so that PAPPL never reports such a
// job printed.
#pragma once

#include <pappl/pappl.h>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

enum class DocumentKind { kPostScript, kPdf };

bool PrintCopierJob(AppContext& context, pappl_job_t* job, pappl_device_t* device, DocumentKind kind);

}  // namespace tarken::printer_app
