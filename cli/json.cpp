// SPDX-License-Identifier: Apache-2.0
#include "cli/json.h"

#include <cstdio>

#include "platform/utf8_text.h"

namespace cli {

// Builds the quoted text in one pass, copying a well-formed UTF-8 sequence above ASCII whole and
// handling any other byte by itself.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t utf8 = platform::Utf8WellFormedLength(text, i);
    if (byte >= 0x80 && utf8 > 0) {
      out.append(text.substr(i, utf8));
      i += utf8;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          // An escape is six characters and the terminating null, so eight bytes are enough for
          // any byte value.
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace cli
