// SPDX-License-Identifier: Apache-2.0
// The connection to the print server, bounded in time: connecting and each wait for an answer
// last at most PrintServerTimeout() seconds, and a failure says which of the two happened.
//
// The server is libcups's default one ($CUPS_SERVER, else the client configuration, else the
// local server), reached as lp reaches it: requests about a queue go over this connection, never
// over a new one to the address the queue advertises.
#pragma once

#include <memory>
#include <string>

#include "cups/cups_handles.h"

namespace tarken::cups {

// The bound in seconds: $TARKEN_PRINT_SERVER_TIMEOUT when it is a whole number from 1 to 3600,
// else 30.
int PrintServerTimeout();

// The server's name for messages: "HOST:PORT", or the socket's path.
std::string PrintServerName();

// A request about the queue, as the local server names it, from this process's user.
IppMessage PrinterRequest(ipp_op_t operation, const std::string& queue);

class ServerConnection {
 public:
  // Connects; throws CupsError "cannot reach the print server HOST: ..." when the server does not
  // take the connection within the bound.
  ServerConnection();
  ~ServerConnection();
  // The process's connection for its requests, made on first use and kept while the library is
  // loaded, so that a command connects once (a print finds its queue and sends its job over one
  // connection, as lp does). Throws as the constructor does, and tries again at the next call.
  // A cancel from another thread, or after a failed request, takes a connection of its own.
  static ServerConnection& Shared();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  http_t* get() const { return http_.get(); }
  // Whether a request gave up because the server did not answer within the bound; libcups then
  // reports no error of its own, or a misleading one ("The printer or class does not exist").
  bool timed_out() const { return timed_out_; }
  // The cause of the last failed request, for the end of a message: "no answer within N s" when
  // the server took longer than the bound, else libcups's error.
  std::string FailureCause() const;

  // Sends the request (to "/") and returns the server's answer; null when the server says that
  // what it asks about is not there. Throws CupsError "cannot reach the print server HOST: ..."
  // when no answer comes, and one naming `about` ("its queues") when the server fails the request.
  IppMessage Ask(IppMessage request, const std::string& about) const;

 private:
  static int OnTimeout(http_t* http, void* connection);

  bool timed_out_ = false;
  HttpConnection http_;
};

}  // namespace tarken::cups
