// SPDX-License-Identifier: Apache-2.0
// Owners of the objects that libcups hands out, each released by its own function, so that every
// path out of a function that holds one releases it.
#pragma once

#include <cups/cups.h>

#include <memory>

namespace tarken::cups {

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
  void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

}  // namespace tarken::cups
