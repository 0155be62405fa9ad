// SPDX-License-Identifier: Apache-2.0
// A data file compiled into a module verbatim (see cmake/embed_resources.cmake).
#pragma once

#include <cstddef>

namespace platform {

struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

}  // namespace platform
