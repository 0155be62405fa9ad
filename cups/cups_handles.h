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

struct DestinationFreer {
  void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
// One destination, as cupsGetNamedDest returns it.
using Destination = std::unique_ptr<cups_dest_t, DestinationFreer>;

struct DestinationInfoFreer {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestinationInfo = std::unique_ptr<cups_dinfo_t, DestinationInfoFreer>;

struct IppDeleter {
  void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

}  // namespace tarken::cups
