// SPDX-License-Identifier: Apache-2.0
#include "cups/print_server.h"

#include <cstdlib>
#include <memory>

#include "cups/cups_error.h"
#include "options/option_model.h"

namespace tarken::cups {
namespace {

// Opens a libcups connection with a time limit and sends IPP requests over it. The limit, read
// from the environment, applies to connecting and to each wait. When a wait runs out, a callback
// sets a flag in the connection object, and Ask and FailureCause test it before they rely on what
// libcups reports. Nothing here clears the flag, so Ask keeps throwing on a connection that has
// timed out once.
constexpr int kDefaultTimeout = 30;
constexpr int kLongestTimeout = 3600;

}  // namespace

int PrintServerTimeout() {
  const char* text = std::getenv("TARKEN_PRINT_SERVER_TIMEOUT");
  if (text == nullptr) return kDefaultTimeout;
  const std::optional<int32_t> seconds = options::ParseStrictInteger(text);
  // A value out of range falls back to the default and is not clamped: 0 and 3601 both give 30,
  // while 3600 stays.
  return seconds && *seconds >= 1 && *seconds <= kLongestTimeout ? *seconds : kDefaultTimeout;
}

std::string PrintServerName() {
  const std::string server = cupsServer();
  if (server.starts_with("/")) return server;
  return server + ":" + std::to_string(ippPort());
}

IppMessage PrinterRequest(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  // The name is percent-encoded as part of the path, so a%b travels as a%25b; port 0 leaves the
  // port out.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
  IppMessage request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

ServerConnection::ServerConnection()
    : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, PrintServerTimeout() * 1000,
                         nullptr)) {
  if (http_ == nullptr) {
    throw CupsError("cannot reach the print server " + PrintServerName() + ": " + LastCupsError());
  }
  // This call takes seconds, httpConnect2 milliseconds. The callback gets `this`, so the object
  // must stay at its address.
  httpSetTimeout(http_.get(), PrintServerTimeout(), OnTimeout, this);
}

ServerConnection::~ServerConnection() = default;

ServerConnection& ServerConnection::Shared() {
  static const std::unique_ptr<ServerConnection> shared = std::make_unique<ServerConnection>();
  return *shared;
}

int ServerConnection::OnTimeout(http_t*, void* connection) {
  static_cast<ServerConnection*>(connection)->timed_out_ = true;
  return 0;  // give up the request
}

std::string ServerConnection::FailureCause() const {
  if (timed_out_) return "no answer within " + std::to_string(PrintServerTimeout()) + " s";
  return LastCupsError();
}

IppMessage ServerConnection::Ask(IppMessage request, const std::string& about) const {
  // libcups frees the request.
  IppMessage answer(cupsDoRequest(http_.get(), request.release(), "/"));
  // The flag counts even when an answer came: after a timeout libcups may report "not found",
  // which would return null below as if the queue did not exist.
  if (answer == nullptr || timed_out_) {
    throw CupsError("cannot reach the print server " + PrintServerName() + ": " + FailureCause());
  }
  const ipp_status_t status = ippGetStatusCode(answer.get());
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return nullptr;
  if (status > IPP_STATUS_OK_CONFLICTING) {
    throw CupsError("the print server " + PrintServerName() + " did not tell " + about + ": " + LastCupsError());
  }
  return answer;
}

}  // namespace tarken::cups
