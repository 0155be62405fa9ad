// SPDX-License-Identifier: Apache-2.0
// The options string that the print service passes a filter (argv[5]), read as libcups's
// cupsParseOptions reads it, so that the filter need not load libcups: libcups and the libraries
// it brings (TLS, Kerberos, DNS-SD, D-Bus) cost more to load than the rest of a job.
//
// Options are separated by white space. `name=value` gives the value, in which a quoted part
// ('...' or "...", at the value's start or after a comma) groups white space and loses its
// quotes, a backslash takes the next character as it is, and braces ({...}, nested) are kept
// with their contents; `name` alone is name=true, and `noname` alone name=false. The options come
// in name order (in any case); a later option of a name replaces the value of the earlier, which
// keeps its spelling. An empty name ends the options. A string whose first character is `{` and
// whose last is `}` is read inside them (a collection); a brace anywhere else, a leading one after
// white space or one without its closing brace at the end, is part of a name or a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarken::cups {

struct JobOption {
  std::string name;
  std::string value;

  bool operator==(const JobOption&) const = default;
};

// In order of their names in any case, one per name (JobOption's names never repeat).

std::vector<JobOption> ParseJobOptions(std::string_view text);

}  // namespace tarken::cups
