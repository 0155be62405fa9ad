// The host's check of the options chosen for its keywords, for the plug-in's conflict dialog.
// The option chosen for a keyword is the printer setting under the keyword's id (an option the
// keyword does not have counts as its first). The check finds the first constraint whose two
// options are both chosen; to resolve it, OK chooses for the constraint's second keyword its first
// option that conflicts with nothing chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/printer_keywords.h"

namespace tarken::host {

struct OptionCheck {
  // One entry per keyword in the option array's order: the option chosen now in the first word,
  // the option chosen after OK in the second.
  std::vector<uint32_t> entries;
  std::optional<OptionConstraint> conflict;
  // The keyword that OK changes and the option it chooses for it, when there is a conflict.
  uint16_t changed_keyword = 0;
  uint16_t changed_option = 0;
};

// `chosen` reads the printer setting of a key.
TARKEN_API OptionCheck CheckOptions(const PrinterKeywords& keywords,
                                    const std::function<uint32_t(uint16_t key)>& chosen);

}  // namespace tarken::host
