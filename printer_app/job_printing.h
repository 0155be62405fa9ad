// One job of a copier printer. Its option record comes from its attributes and the printer's
// defaults (ipp_options.h); a PDF document becomes PostScript first (pdf_to_postscript.h); the
// plug-in writes the job through the host, on the host's thread, into a file beside the job's
// document, which then goes to the printer's device, once for each copy. The files are removed when
// the job ends, whatever happened.
//
// A job that cannot print (a bad printer default, a document that is not PostScript or whose PDF
// does not convert, a device that fails) ends with the cause in its job message and the log, and
// the callback answers false, so that PAPPL aborts it instead of reporting it printed.
#pragma once

#include <pappl/pappl.h>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

enum class DocumentKind { kPostScript, kPdf };

bool PrintCopierJob(AppContext& context, pappl_job_t* job, pappl_device_t* device, DocumentKind kind);

}  // namespace tarken::printer_app
