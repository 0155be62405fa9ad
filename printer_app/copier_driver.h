// SPDX-License-Identifier: Apache-2.0
// The printer application's drivers: one for each copier model, named "tarken-copier-N". A
// printer made with one of them offers its model's options as IPP attributes (ipp_options.h):
// the standard ones in PAPPL's driver data, the vendor ones as NAME-supported and NAME-default
// driver attributes, which the web page shows as choices (web_defaults.h) and
// Set-Printer-Attributes stores.
//
// It prints PostScript (as it came), PDF (turned into PostScript), and PWG raster, Apple raster,
// JPEG and PNG, whose pages PAPPL hands to the raster callbacks (job_printing.h).
#pragma once

#include <pappl/pappl.h>

#include <string>
#include <vector>

#include "printer_app/app_context.h"

namespace tarken::printer_app {

// The drivers' table for papplSystemSetPrinterDrivers; it lives as long as the program.
std::vector<pappl_pr_driver_t>& CopierDrivers();

// The driver callback; `data` is the AppContext.
bool CopierDriverCallback(pappl_system_t* system, const char* driver_name, const char* device_uri,
                          const char* device_id, pappl_pr_driver_data_t* driver_data, ipp_t** driver_attributes,
                          void* data);

// PAPPL 1.3.1 keeps every completed job unless told otherwise, and forgets the ones beyond a
// printer's limit only when asked: a printer keeps kKeptCompletedJobs, and a timer of the system
// (CleanJobs, every kCleanJobsSeconds) forgets the rest, so that memory stays flat.
inline constexpr int kKeptCompletedJobs = 100;
inline constexpr int kCleanJobsSeconds = 10;

// The printer creation callback: sets the printer's limit. Runs for printers added and loaded.
void SetUpPrinter(pappl_printer_t* printer, void* data);
// The timer callback that forgets completed jobs beyond the limits.
bool CleanJobs(pappl_system_t* system, void* data);

// The PDF and PostScript filters of the system; `data` is the AppContext. PostScript goes through a
// filter too, not PAPPL's "raw" path, which counts one impression more than the job has.
bool PrintPdf(pappl_job_t* job, pappl_device_t* device, void* data);
bool PrintPostScriptDocument(pappl_job_t* job, pappl_device_t* device, void* data);

}  // namespace tarken::printer_app
