// SPDX-License-Identifier: Apache-2.0
#include "printer_app/raster_postscript.h"

#include <array>
#include <stdexcept>

namespace tarken::printer_app {
namespace {

// Writes raster lines as a PostScript document, compressing as they arrive so that no whole page
// is held in memory. Each page takes StartPage, a WriteLine for every raster line and EndPage;
// Finish comes once, after the last page. Samples pass from WriteLine through Deflate to Ascii85,
// which writes the text. The zlib stream, the leftover bytes and the output column carry over
// between calls, and StartPage resets them.
constexpr std::size_t kAscii85Line = 75;
constexpr std::size_t kDeflateChunk = 64 * 1024;
// Fast compression: a page is mostly white, and level 1 keeps a 600 dpi colour page well under a
// second.
constexpr int kFlateLevel = 1;

// Control characters become spaces, as a line break in the title would end the comment and let the
// rest pass for document structure. The cut keeps the comment within DSC's 255 characters a line.
std::string Escaped(const std::string& title) {
  std::string out;
  for (const char c : title) out += (c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
  return out.substr(0, 200);
}

}  // namespace

RasterPostScript::RasterPostScript(const std::string& path, const std::string& title)
    : out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::runtime_error("cannot write the raster job's PostScript " + path);
  out_ << "%!PS-Adobe-3.0\n%%Creator: tarken-printer-app\n%%Title: " << Escaped(title)
       << "\n%%LanguageLevel: 2\n%%Pages: (atend)\n%%EndComments\n";
}

RasterPostScript::~RasterPostScript() {
  // A page left open, for instance by an exception, still owns zlib's memory.
  if (in_page_) deflateEnd(&zlib_);
}

void RasterPostScript::StartPage(const cups_page_header2_t& header) {
  const bool gray = header.cupsColorSpace == CUPS_CSPACE_SW || header.cupsColorSpace == CUPS_CSPACE_W ||
                    header.cupsColorSpace == CUPS_CSPACE_K;
  const bool rgb = header.cupsColorSpace == CUPS_CSPACE_SRGB || header.cupsColorSpace == CUPS_CSPACE_RGB;
  if (header.cupsBitsPerColor != 8 || (!gray && !rgb) || header.cupsWidth == 0 || header.cupsHeight == 0) {
    throw std::runtime_error("raster pages in colour space " + std::to_string(header.cupsColorSpace) + " at " +
                             std::to_string(header.cupsBitsPerColor) + " bits are not printed");
  }
  // In black 0 is white, but in DeviceGray 0 is black, so these samples are inverted.
  invert_ = header.cupsColorSpace == CUPS_CSPACE_K;
  line_bytes_ = header.cupsBytesPerLine;
  // A missing resolution counts as 72 dpi, one pixel to a point.
  const double x_dpi = header.HWResolution[0] > 0 ? header.HWResolution[0] : 72;
  const double y_dpi = header.HWResolution[1] > 0 ? header.HWResolution[1] : 72;
  // For example, 4960 by 7016 pixels at 600 dpi give 595.2 by 841.92 points. The bounding box is
  // rounded to 595 by 842; PageSize is not.
  const double width = header.cupsWidth * 72.0 / x_dpi, height = header.cupsHeight * 72.0 / y_dpi;
  ++pages_;
  // The negative height in ImageMatrix puts the first raster line at the top, since PostScript
  // counts upwards from the bottom.
  out_ << "%%Page: " << pages_ << " " << pages_ << "\n%%PageBoundingBox: 0 0 " << static_cast<int>(width + 0.5) << " "
       << static_cast<int>(height + 0.5) << "\n%%BeginPageSetup\n<< /PageSize [" << width << " " << height
       << "] >> setpagedevice\n%%EndPageSetup\ngsave\n"
       << width << " " << height << " scale\n"
       << (rgb ? "/DeviceRGB" : "/DeviceGray") << " setcolorspace\n<< /ImageType 1 /Width " << header.cupsWidth
       << " /Height " << header.cupsHeight << " /BitsPerComponent 8 /Decode " << (rgb ? "[0 1 0 1 0 1]" : "[0 1]")
       << " /ImageMatrix [" << header.cupsWidth << " 0 0 -" << header.cupsHeight << " 0 " << header.cupsHeight
       << "] /DataSource currentfile /ASCII85Decode filter /FlateDecode filter >> image\n";
  // Each page's image opens its own Flate filter, so each needs a complete stream of its own.
  zlib_ = {};
  if (deflateInit(&zlib_, kFlateLevel) != Z_OK) throw std::runtime_error("cannot start compressing a raster page");
  // Set only after deflateInit succeeds, so the destructor never ends a stream that was not
  // started.
  in_page_ = true;
  column_ = 0;
  pending_.clear();
}

void RasterPostScript::WriteLine(const unsigned char* line) {
  if (!invert_) {
    Deflate(line, line_bytes_, Z_NO_FLUSH);
    return;
  }
  line_.assign(line, line + line_bytes_);
  for (unsigned char& sample : line_) sample = static_cast<unsigned char>(255 - sample);
  Deflate(line_.data(), line_.size(), Z_NO_FLUSH);
}

void RasterPostScript::EndPage() {
  // The order matters: zlib gives up its last bytes, Ascii85 then writes the short final group,
  // and only after that may the end marker follow.
  Deflate(nullptr, 0, Z_FINISH);
  deflateEnd(&zlib_);
  in_page_ = false;
  Ascii85(nullptr, 0, true);
  out_ << "~>\ngrestore\nshowpage\n";
}

void RasterPostScript::Finish() {
  out_ << "%%Trailer\n%%Pages: " << pages_ << "\n%%EOF\n";
  // Closing flushes the buffer, so a late write error shows in the test below.
  out_.close();
  if (!out_) throw std::runtime_error("cannot write the raster job's PostScript");
}

void RasterPostScript::Deflate(const unsigned char* data, std::size_t size, int flush) {
  std::array<unsigned char, kDeflateChunk> compressed{};
  zlib_.next_in = const_cast<unsigned char*>(data);
  zlib_.avail_in = static_cast<uInt>(size);
  // A full output buffer may mean that more is waiting, so the loop runs until some room is left
  // over.
  do {
    zlib_.next_out = compressed.data();
    zlib_.avail_out = static_cast<uInt>(compressed.size());
    if (deflate(&zlib_, flush) == Z_STREAM_ERROR) throw std::runtime_error("cannot compress a raster page");
    Ascii85(compressed.data(), compressed.size() - zlib_.avail_out, false);
  } while (zlib_.avail_out == 0);
}

void RasterPostScript::Ascii85(const unsigned char* data, std::size_t size, bool last) {
  pending_.insert(pending_.end(), data, data + size);
  std::size_t used = 0;
  std::string text;
  // The extra space is not counted in column_, so such a line has 76 characters; the decoder skips
  // white space.
  const auto put = [&](char c) {
    // No line of data may begin like a comment line of the document's structure.
    if (column_ == 0 && c == '%') text += ' ';
    text += c;
    if (++column_ == kAscii85Line) {
      text += '\n';
      column_ = 0;
    }
  };
  const auto group = [&](const unsigned char* bytes, std::size_t count) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | (i < count ? bytes[i] : 0);
    // The short form z stands for four zero bytes only; a final group of two zero bytes is written
    // as !!! instead.
    if (value == 0 && count == 4) {
      put('z');
      return;
    }
    char digits[5];
    // Base 85 digits are found from the last to the first: bytes 0 0 1 0 are 256 = 3 * 85 + 1, so
    // the digits are 0 0 0 3 1.
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    // A group of n bytes needs n + 1 digits, from which the decoder knows its length.
    for (std::size_t i = 0; i < count + 1; ++i) put(digits[i]);
  };
  // Up to three bytes stay pending for the next call: of 10 bytes, two groups are written and 2
  // bytes wait.
  for (; pending_.size() - used >= 4; used += 4) group(pending_.data() + used, 4);
  if (last && pending_.size() > used) {
    group(pending_.data() + used, pending_.size() - used);
    used = pending_.size();
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  out_ << text;
}

}  // namespace tarken::printer_app
