// SPDX-License-Identifier: Apache-2.0
// The names that can name a queue of the print service, checked before anything asks the server.
#pragma once

#include <string_view>

namespace tarken::cups {

// Whether the name can name a queue: 1 to 127 printable ASCII characters, none of them a space,
// "/", "\\", "#", "?", "'" or "\"".
bool IsQueueName(std::string_view name);

}  // namespace tarken::cups
