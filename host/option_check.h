// SPDX-License-Identifier: Apache-2.0
// The host's check of the options chosen for its keywords, for the plug-in's conflict dialog.
// The option chosen for a keyword is its field's value in the printer's record, or for a keyword
// without a field the printer setting under the keyword's id (an option the keyword does not have
// counts as its first). The check finds the first constraint whose two options are both chosen, and
// what OK chooses to resolve every constraint that is broken: for the second keyword of the first
// constraint still broken, its first option that conflicts with nothing chosen, again until none is
// broken. Each keyword changes at most once, so the resolution always ends; it leaves a constraint
// broken only where a keyword has no option that conflicts with nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/printer_keywords.h"
#include "host/printer_settings.h"

namespace tarken::host {

struct OptionCheck {
  // One entry per keyword in the option array's order: the option chosen now in the first word,
  // the option chosen after OK in the second.
  std::vector<uint32_t> entries;
  std::optional<OptionConstraint> conflict;
  // Each keyword that OK changes, in the order the resolution changes them, with the option it
  // chooses for it; empty when there is no conflict.
  struct Change {
    uint16_t keyword;
    uint16_t option;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
};

// `chosen` gives the option chosen for a keyword.
TARKEN_API OptionCheck CheckOptions(const PrinterKeywords& keywords,
                                    const std::function<uint32_t(const PrinterKeyword& keyword)>& chosen);

// The option chosen for the keyword in the printer's settings (pending over committed): the index
// of its field's value among its options, or the setting under its id; the option count when the
// field holds a value that none of its options has. Throws StoreError.
TARKEN_API uint32_t ChosenOption(PrinterSettings& settings, const PrinterKeyword& keyword);

// Chooses the option in the printer's pending settings. Throws StoreError.
TARKEN_API void ChooseOption(PrinterSettings& settings, const PrinterKeyword& keyword, uint16_t option);

}  // namespace tarken::host
