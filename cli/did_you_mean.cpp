// SPDX-License-Identifier: Apache-2.0
#include "cli/did_you_mean.h"

#include "options/text_match.h"

namespace cli {

// Wraps the name that options::NearestName finds in a phrase ready to be appended to an error
// message.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> names) {
  const auto near = options::NearestName(word, names);
  return near ? "; did you mean '" + std::string(*near) + "'?" : std::string();
}

}  // namespace cli
