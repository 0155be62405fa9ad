// SPDX-License-Identifier: Apache-2.0
// The suggestion for a mistyped name, as the command line words it for commands and subcommands.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cli {

// "; did you mean 'NAME'?" with the name nearest to the word when one is near (options/text_match.h),
// else empty.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> names);

}  // namespace cli
