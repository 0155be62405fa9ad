// SPDX-License-Identifier: Apache-2.0
// Writing JSON values: the command line's one way of quoting a text for JSON.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text as a JSON string. UTF-8 characters are written as they are; any other byte above 127 is
// an 8-bit character and is written as the character of the same number, so the output is always
// valid UTF-8. Only what JSON requires, and DEL, is escaped.
std::string JsonString(std::string_view text);

}  // namespace cli
