// SPDX-License-Identifier: Apache-2.0
#include "cups/print_server.h"

#include <cstdlib>

#include "cups/cups_error.h"
#include "options/option_model.h"

namespace tarken::cups {
namespace {

// Opens the connection to libcups's default server under one time limit and words its failures.
// The limit is read from the environment at each use: for connecting, for the wait on an answer
// and for the message. A timeout callback records in the connection object that the wait ran out,
// and the failure text consults that flag first.
constexpr int kDefaultTimeout = 30;
constexpr int kLongestTimeout = 3600;

}  // namespace

int PrintServerTimeout() {
  const char* text = std::getenv("TARKEN_PRINT_SERVER_TIMEOUT");
  if (text == nullptr) return kDefaultTimeout;
  const std::optional<int32_t> seconds = options::ParseStrictInteger(text);
  // Text that doesn't parse and values out of range, such as 0 or 3601, fall back to 30 rather
  // than to the nearest bound.
  return seconds && *seconds >= 1 && *seconds <= kLongestTimeout ? *seconds : kDefaultTimeout;
}

std::string PrintServerName() {
  const std::string server = cupsServer();
  // A leading slash marks a socket path, which has no port to append.
  if (server.starts_with("/")) return server;
  return server + ":" + std::to_string(ippPort());
}

// httpConnect2 takes its limit in milliseconds; at the largest setting that is 3,600,000, well
// within an int.
ServerConnection::ServerConnection()
    : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, PrintServerTimeout() * 1000,
                         nullptr)) {
  if (http_ == nullptr) {
    throw CupsError("cannot reach the print server " + PrintServerName() + ": " + LastCupsError());
  }
  // libcups keeps this object's address for the callback, so the object must stay where it is
  // while the connection is open.
  httpSetTimeout(http_.get(), PrintServerTimeout(), OnTimeout, this);
}

ServerConnection::~ServerConnection() = default;

int ServerConnection::OnTimeout(http_t*, void* connection) {
  static_cast<ServerConnection*>(connection)->timed_out_ = true;
  return 0;  // give up the request
}

std::string ServerConnection::FailureCause() const {
  // Tested first because libcups's own error can mislead after a timeout.
  if (timed_out_) return "no answer within " + std::to_string(PrintServerTimeout()) + " s";
  return LastCupsError();
}

}  // namespace tarken::cups
