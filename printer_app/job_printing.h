// SPDX-License-Identifier: Apache-2.0
// One job of a copier printer. Its option record comes from its attributes and the printer's
// defaults (ipp_options.h), settled by the option rules as `tarken options set` and the print
// service's filter settle them (options/option_constraints.h): a choice that forces another sets
// it, a job that names both in conflict (finishings=staple with uncollated copies) is refused. A
// PDF document becomes PostScript first (pdf_to_postscript.h), raster pages too
// (raster_postscript.h); the plug-in then writes the job through the host, on the host's thread,
// into a file in the spool folder, with the ticket at the end of the header as the filter puts it
// (a document that already holds a whole ticket keeps it; ticket lines that are no whole ticket
// are taken out and the job gets its own: host/ticket_insertion.h). In the job's
// turn (job_order.h) the file goes to the printer's device on one connection of its own
// (copier_devices.h; the device that PAPPL opens for a job connects to nothing until written to,
// and is not), and the copier is asked for the copies: one copy of the pages, with `/NumCopies` set
// before the first page, so that the copier collates and staples each set. The job's files are
// removed when it ends, whatever happened.
//
// PAPPL 1.3.1 lets an application see a job's attributes only once the job runs, so values are
// checked here, before anything is printed: a job with a vendor value that its model does not take
// (its own or the printer's default), with values that the rules refuse, or with the account
// password (job attributes are shown to anyone who asks), is aborted with job-state-reasons
// errors-detected and a job-state-message that names every bad value and its choices. A job that
// cannot print for another cause (a document that does not convert, a device that fails) is
// aborted with the cause in its message and the log. The callbacks then answer false, so that
// PAPPL never reports such a job printed.
#pragma once

#include <pappl/pappl.h>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

enum class DocumentKind { kPostScript, kPdf };

// The MIME filter of PostScript and PDF documents.
bool PrintCopierJob(AppContext& context, pappl_job_t* job, pappl_device_t* device, DocumentKind kind);

// The raster callbacks of the driver: PAPPL's pages of PWG raster, Apple raster, JPEG and PNG.
bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                     const unsigned char* line);
bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

}  // namespace tarken::printer_app
