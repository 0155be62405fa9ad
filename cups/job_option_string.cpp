// SPDX-License-Identifier: Apache-2.0
#include "cups/job_option_string.h"

#include <algorithm>

#include "options/text_match.h"

namespace tarken::cups {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads a value up to the next white space. It is made of segments: a quoted one ('...' or
// "...", the quotes removed, a backslash taking the next character), a braced one ({...}, nested,
// kept whole), or a plain one to the white space (a backslash taking the next character, quotes
// and braces in it kept as they are); a comma ends a plain segment's chance to start another.
std::string ReadValue(std::string_view text, std::size_t& at) {
  std::string value;
  while (at < text.size() && !IsSpace(text[at])) {
    const char c = text[at];
    if (c == ',') {
      value += c;
      ++at;
    } else if (c == '\'' || c == '"') {
      for (++at; at < text.size() && text[at] != c; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
      if (at < text.size()) ++at;
    } else if (c == '{') {
      for (int depth = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
          ++at;
        } else if (text[at] == '{') {
          ++depth;
        } else if (text[at] == '}' && --depth == 0) {
          value += text[at++];
          break;
        }
        value += text[at];
      }
    } else {
      for (; at < text.size() && !IsSpace(text[at]); ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
    }
  }
  return value;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool BeforeInAnyCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

// Adds the option in name order, or replaces the value of the one of that name; an option
// without a name ("no" alone) is none.
void Add(std::vector<JobOption>& options, std::string name, std::string value) {
  if (name.empty()) return;
  const auto place = std::lower_bound(
      options.begin(), options.end(), name,
      [](const JobOption& option, const std::string& key) { return BeforeInAnyCase(option.name, key); });
  if (place != options.end() && options::SameInAnyCase(place->name, name)) {
    place->value = std::move(value);
  } else {
    options.insert(place, {std::move(name), std::move(value)});
  }
}

}  // namespace

std::vector<JobOption> ParseJobOptions(std::string_view text) {
  std::vector<JobOption> options;
  // A whole string in braces is read inside them; a brace at the start alone is part of a name.
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  while (at < text.size()) {
    const std::size_t start = at;
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '=') ++at;
    // An empty name ends the options.
    if (at == start) break;
    std::string name(text.substr(start, at - start));
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at < text.size() && text[at] == '=') {
      ++at;
      std::string value = ReadValue(text, at);
      Add(options, std::move(name), std::move(value));
    } else if (options::SameInAnyCase(std::string_view(name).substr(0, 2), "no")) {
      Add(options, name.substr(2), "false");
    } else {
      Add(options, std::move(name), "true");
    }
    while (at < text.size() && IsSpace(text[at])) ++at;
  }
  return options;
}

}  // namespace tarken::cups
