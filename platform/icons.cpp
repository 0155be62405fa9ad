// SPDX-License-Identifier: Apache-2.0
#include "platform/icons.h"

#include <array>
#include <charconv>
#include <memory>

#include "platform/handle_table.h"
#include "platform/module.h"
#include "platform/resource_lines.h"
#include "platform/resource_name.h"
#include "platform/single_thread.h"

namespace platform {
namespace {

// Turns icon text from a module's resources into pixel images and keeps each loaded icon behind a
// handle. LoadIcon looks through the list of icons already made, and only on a miss runs
// ParseIcon, which feeds the text line by line to an IconParser and then asks it to finish. The
// parser is a small state machine: one palette, then images, each followed by its rows. The handle
// table owns the icons and the list remembers where each came from; neither ever shrinks.
constexpr std::size_t kPaletteSize = 16;
constexpr int kLargestImage = 256;
constexpr uint32_t kOpaque = 0xFF000000u;

// An icon made from a module's resource file; found again while the module holds the same file.
struct LoadedIcon {
  HINSTANCE module;
  std::string file;
  // Compared as an address, not by content: a different EmbeddedFile under the same name counts as
  // a new icon.
  const EmbeddedFile* source;
  HICON handle;
};

HandleTable<Icon>& Icons() {
  static HandleTable<Icon> icons;
  return icons;
}

std::vector<LoadedIcon>& LoadedIcons() {
  static std::vector<LoadedIcon> loaded;
  return loaded;
}

// The words are views into the line's text and must not outlive it. Runs of blanks give no empty
// words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = line.find_first_of(" \t\r", at);
    words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return words;
    at = end;
  }
}

// The number must reach the end of the text: "12G" fails although its first two digits parse.
bool ParseHex(std::string_view text, uint32_t& value) {
  const auto [rest, fault] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return fault == std::errc() && rest == text.data() + text.size();
}

bool ParseSide(std::string_view text, int& value) {
  const auto [rest, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc() && rest == text.data() + text.size() && value >= 1 && value <= kLargestImage;
}

int PaletteIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class IconParser {
 public:
  // Takes one line that is not blank and not a comment; false with `error_` set on a fault.
  bool ParseLine(std::string_view line) {
    // Tested before the keywords, because while rows are due a line is pixels, whatever it looks
    // like.
    if (rows_left_ > 0) return ParseRow(line);
    const std::vector<std::string_view> words = Words(line);
    if (words.front() == "palette") return ParsePalette(words);
    if (words.front() == "image") return StartImage(words);
    return Fail("expected a palette or an image line");
  }

  // Catches what no single line can show. Refusing an icon without images also lets GetIconImage
  // take the first image unasked.
  bool Finish() {
    if (rows_left_ > 0) return Fail("the last image lacks rows");
    if (icon_.images.empty()) return Fail("the icon has no image");
    return true;
  }

  // Moves the icon out, so call it once, after Finish has succeeded.
  Icon TakeIcon() { return std::move(icon_); }
  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool ParsePalette(const std::vector<std::string_view>& words) {
    if (has_palette_) return Fail("a second palette line");
    if (words.size() != kPaletteSize + 1) return Fail("the palette takes 16 colours");
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
      uint32_t colour = 0;
      if (words[i + 1].size() != 6 || !ParseHex(words[i + 1], colour)) {
        return Fail("a colour is six hexadecimal digits, RRGGBB");
      }
      // 1A2B3C becomes 0xFF1A2B3C. The full alpha keeps a black entry, 0xFF000000, apart from the
      // transparent pixel 0.
      palette_[i] = kOpaque | colour;
    }
    has_palette_ = true;
    return true;
  }

  bool StartImage(const std::vector<std::string_view>& words) {
    if (!has_palette_) return Fail("the palette comes before the images");
    IconImage image;
    if (words.size() != 3 || !ParseSide(words[1], image.width) || !ParseSide(words[2], image.height)) {
      return Fail("image takes a width and a height from 1 to 256");
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    // From here ParseLine sends the next `height` lines to ParseRow, which fills the last image in
    // the list, the one pushed below.
    rows_left_ = image.height;
    icon_.images.push_back(std::move(image));
    return true;
  }

  bool ParseRow(std::string_view line) {
    // Only the right end is trimmed, so a row may end in CR, while a blank at its start counts as
    // a pixel and fails.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    IconImage& image = icon_.images.back();
    if (line.size() != static_cast<std::size_t>(image.width)) {
      return Fail("a row holds " + std::to_string(image.width) + " pixels");
    }
    for (const char c : line) {
      if (c == '.') {
        image.pixels.push_back(0);
        continue;
      }
      const int index = PaletteIndex(c);
      if (index < 0) return Fail("a pixel is a palette index 0-9, A-F or \".\"");
      image.pixels.push_back(palette_[static_cast<std::size_t>(index)]);
    }
    --rows_left_;
    return true;
  }

  Icon icon_;
  std::array<uint32_t, kPaletteSize> palette_{};
  bool has_palette_ = false;
  int rows_left_ = 0;
  std::string error_;
};

}  // namespace

std::optional<Icon> ParseIcon(std::string_view text, std::string* error) {
  IconParser parser;
  const bool parsed = ParseResourceLines(text, error, [&parser](std::string_view line) {
    // An empty string stands for a good line, the parser's message for a faulty one.
    return parser.ParseLine(line) ? std::string() : parser.error();
  });
  if (!parsed) return std::nullopt;
  if (!parser.Finish()) {
    if (error != nullptr) *error = parser.error();
    return std::nullopt;
  }
  return parser.TakeIcon();
}

std::optional<IconImage> GetIconImage(HICON handle, int size) {
  AssertPlatformThread();
  const Icon* icon = handle == 0 ? nullptr : Icons().Find(handle);
  if (icon == nullptr) return std::nullopt;
  // Only the width is compared, and file order decides. With images 16 and 32 wide, size 32 gives
  // the second and size 48 falls back to the first.
  for (const IconImage& image : icon->images) {
    if (image.width == size) return image;
  }
  return icon->images.front();
}

}  // namespace platform

HICON LoadIcon(HINSTANCE module, const char* name) {
  platform::AssertPlatformThread();
  const std::string file = platform::ResourceFileName(name, ".icon");
  const platform::EmbeddedFile* source = platform::FindModuleResource(module, file.c_str());
  if (source == nullptr) return 0;
  std::vector<platform::LoadedIcon>& loaded = platform::LoadedIcons();
  for (const platform::LoadedIcon& icon : loaded) {
    if (icon.module == module && icon.file == file && icon.source == source) return icon.handle;
  }
  std::optional<platform::Icon> icon =
      platform::ParseIcon({reinterpret_cast<const char*>(source->bytes), source->size});
  // A faulty file is not remembered, so the next call parses it again.
  if (!icon) return 0;
  const HICON handle = platform::Icons().Add(std::make_unique<platform::Icon>(std::move(*icon)));
  if (handle != 0) loaded.push_back({module, file, source, handle});
  return handle;
}

// The size does not matter here, since an icon that exists gives at least its first image.
BOOL DestroyIcon(HICON icon) { return platform::GetIconImage(icon) ? TRUE : FALSE; }
