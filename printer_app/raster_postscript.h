// SPDX-License-Identifier: Apache-2.0
// Raster pages as a PostScript document, so that PWG raster, Apple raster, JPEG and PNG jobs reach
// the copier as PostScript with the job ticket like every other job. PAPPL turns each of those
// formats into raster lines; each page becomes one level-2 `image` of its own size, the raster's
// width and height at its resolution (HWResolution), in DeviceGray or DeviceRGB, its samples
// compressed with Flate and written in ASCII85 (a header of DSC comments, then one %%Page each:
// the ticket goes at the header's end and nothing binary can look like a comment line).
//
// Raster colour spaces: black (8 bits, 0 is white), sGray and sRGB (8 bits), as the driver
// advertises them.
#pragma once

#include <cups/raster.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tarken::printer_app {

class RasterPostScript {
 public:
  // Opens the document at `path`. Throws std::runtime_error when it cannot be written.
  RasterPostScript(const std::string& path, const std::string& title);
  ~RasterPostScript();
  RasterPostScript(const RasterPostScript&) = delete;
  RasterPostScript& operator=(const RasterPostScript&) = delete;

  // Throws std::runtime_error for a colour space or depth that is not one of the three above.
  void StartPage(const cups_page_header2_t& header);
  // One line of the page, header.cupsBytesPerLine bytes.
  void WriteLine(const unsigned char* line);
  void EndPage();
  // Writes the trailer and closes the file; throws std::runtime_error when the file is not whole.
  void Finish();

  unsigned pages() const { return pages_; }

 private:
  void Deflate(const unsigned char* data, std::size_t size, int flush);
  void Ascii85(const unsigned char* data, std::size_t size, bool last);

  std::ofstream out_;
  z_stream zlib_{};
  bool in_page_ = false;
  unsigned pages_ = 0;
  std::size_t line_bytes_ = 0;
  std::vector<unsigned char> line_;  // a black line turned into grey
  bool invert_ = false;
  std::vector<unsigned char> pending_;  // ASCII85 bytes short of a group of 4
  std::size_t column_ = 0;
};

}  // namespace tarken::printer_app
