// Writing JSON values: the command line's one way of quoting a text for JSON.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text as a JSON string. Its bytes are 8-bit characters: those above 127 are written as the
// characters of the same number, so the output is always valid UTF-8.
std::string JsonString(std::string_view text);

}  // namespace cli
