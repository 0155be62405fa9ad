// SPDX-License-Identifier: Apache-2.0
// PDF, what driverless clients and the print service send, becomes PostScript for the plug-in with
// poppler's pdftops: it keeps the document's fonts as fonts and its pages at their own sizes, writes
// a header that ends in %%EndComments and one %%Page comment a page, and on small documents takes a
// sixth of Ghostscript's ps2write time (docs/driverless-printing.md has the figures).
#pragma once

#include <stdexcept>
#include <string>

namespace tarken::printer_app {

// The conversion failed; the message is pdftops's own.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the PostScript of the PDF file `pdf` into the file `postscript`. Throws ConversionError.
void PdfToPostScript(const std::string& pdf, const std::string& postscript);

}  // namespace tarken::printer_app
