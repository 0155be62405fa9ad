// SPDX-License-Identifier: Apache-2.0
// The document that the filter prints, as the print service hands it over. After pstops it is
// PostScript, which the host reads as it is. After pdftopdf (PDF, and the text and images that the
// service turns into PDF) it is PDF, which the service's own pdftops turns into PostScript for the
// host, as the chain would have before the filter: the filter runs it with the job's arguments,
// giving it the colour that the job's record settled as print-color-mode. pdftops renders the pages
// grey by print-color-mode, whatever else the job says; given the record's colour, the pages are
// grey exactly when the ticket says Gray, also when the job's ColorModel and the print-color-mode
// that the service brings from the queue's defaults disagree.
//
// The document is looked at without taking any of it (a file by its first bytes, a pipe by a copy
// of them), so that whoever reads it next reads it whole. Anything that is not PDF is handed to the
// host as it is, which takes PostScript and refuses the rest.
//
// States: opened (the document, or standard input) -> converting (ConvertPdf: pdftops runs, its
// output is what the host reads) -> ended (EndConversion: pdftops ended). One that is destroyed
// while pdftops runs stops it (SIGTERM) and waits for it.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <string>
#include <string_view>

#include "cups/filter_job.h"
#include "platform/posix_io.h"

namespace tarken::cups {

class FilterDocument {
 public:
  // Opens the job's document: its file, or standard input. Throws FilterError when the file cannot
  // be read. A signal that sets `cancelled` while it looks stops the look.
  FilterDocument(const FilterJob& job, const volatile std::sig_atomic_t* cancelled);
  ~FilterDocument();
  FilterDocument(const FilterDocument&) = delete;
  FilterDocument& operator=(const FilterDocument&) = delete;

  // Whether the document is PDF ("%PDF" at its start).
  bool is_pdf() const { return pdf_; }
  // Starts the print service's pdftops ($CUPS_SERVERBIN/filter/pdftops) on the PDF, with the job's
  // arguments and options and `print_color_mode` over the options' own. Throws FilterError when it
  // cannot start.
  void ConvertPdf(const FilterJob& job, std::string_view print_color_mode);

  // What the host reads: the document, or pdftops's PostScript.
  int fd() const;
  // The document's name in messages.
  const std::string& name() const { return name_; }

  // Waits for pdftops to end once the host has read all its PostScript, or, when the print failed
  // (`print_failed`), stops it unless it has already ended. Returns why it failed ("the print
  // service's pdftops exited with status 1 ..."), or empty when it did not fail, was stopped here or
  // never ran: a job that it cut short is no whole job, and its failure is the cause to report.
  std::string EndConversion(bool print_failed);

 private:
  platform::FileDescriptor opened_;  // the job's file; none for standard input
  std::string name_;
  bool pdf_ = false;
  pid_t converter_ = -1;
  platform::FileDescriptor converted_;  // pdftops's standard output
};

}  // namespace tarken::cups
