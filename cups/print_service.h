// SPDX-License-Identifier: Apache-2.0
// What `tarken` asks of the system's print service, across the boundary of the one library that
// links libcups, libtarken-print-service.so (print_service_library.h loads it). Only the commands
// that talk to the server load it, so that no other tarken process pays for libcups and the
// libraries it brings.
//
// The library and its callers come from one build and share one C++ standard library, so the
// interface passes C++ objects, and the library's errors reach the caller as thrown: CupsError,
// whose type is the library's own (catch it as the std::runtime_error it is), and the host's
// errors, whose types the host library exports. The library exports one symbol, kPrintServiceEntry,
// whose name carries the interface's version: a library of another version does not load.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin_session.h"
#include "host/print_job.h"
#include "platform/types.h"

namespace tarken::cups {

// One queue of the server, found and connected to.
class TARKEN_API QueueConnection {
 public:
  virtual ~QueueConnection() = default;
  // Prints the request's document as one job with the job attributes (copies=2, media=A4, ...)
  // and returns the job's id. The request's output is the queue's. Throws CupsError with the
  // server's message when the server refuses or fails the job, and what PrintDocument throws for
  // the document itself.
  virtual int Print(host::PluginSession& session, host::PrintRequest request,
                    const std::vector<std::pair<std::string, std::string>>& job_attributes) = 0;
  // Sends the document read from `input` as it is (PDF, text, an image: the server's chain turns
  // it into PostScript and the filter adds the ticket of the job's attributes) and returns the
  // job's id. Throws CupsError with the server's message; the job of a document cut off on the
  // way is cancelled.
  virtual int PrintAsIs(int input, const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& job_attributes) = 0;
};

// A queue of the server that uses a tarken printer description.
struct ServiceQueue {
  std::string name;
  int model = 0;
  // Its description's marked defaults (the administrator's, lpadmin -o), as FindQueue reads them;
  // ListQueues leaves them empty.
  std::vector<std::pair<std::string, std::string>> defaults;
};

// What the server said, or why it said nothing: `problem` names the cause ("cannot reach the
// print server HOST: ...", "cannot reach the print server HOST: no answer within N s") when it
// could not be asked.
struct QueueListing {
  std::vector<ServiceQueue> queues;  // in the server's order, without their defaults
  std::string server_default;        // the server's default destination; empty when there is none
  std::string problem;
};
struct QueueLookup {
  std::optional<ServiceQueue> queue;  // nothing: no tarken queue of that name
  std::string destination;            // the destination found, tarken's or not; empty for none
  std::string problem;
};

// The server is libcups's default one ($CUPS_SERVER, else the client configuration, else the
// local server). Every queue name is one that IsQueueName (queue_name.h) accepts. Each request
// of a call is bounded in time (print_server.h), and no call leaves SIGPIPE ignored: while one
// runs it is, so that a server that closes its connection is an error and not the end of the
// process; afterwards its disposition is what it was (tarken's handler, or the default).
class TARKEN_API PrintService {
 public:
  virtual ~PrintService() = default;
  // Creates the queue, or changes the one of that name, with the device and the printer
  // description, enabled and accepting jobs; returns the print service's warnings for the
  // administrator (queue_setup.h). Throws CupsError with the server's message.
  virtual std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri,
                                            const std::string& ppd) const = 0;
  // Removes the queue, when it is a tarken queue (queue_setup.h says what it throws).
  virtual void RemoveQueue(const std::string& queue) const = 0;
  // Connects to the server for the queue's jobs; asks nothing about the queue (the caller found it
  // with FindQueue). Throws CupsError "cannot reach the print server HOST: ...".
  virtual std::unique_ptr<QueueConnection> OpenQueue(const std::string& queue) const = 0;

  // Every tarken queue, with its model, and the server's default destination, in one request
  // (queue_directory.h). Never throws for a server that cannot be asked: the listing says why.
  virtual QueueListing ListQueues() const = 0;
  // The destination of that name, with an empty name the server's default destination, in one
  // request, and for a tarken queue its description's defaults. Never throws for a server that
  // cannot be asked.
  virtual QueueLookup FindQueue(const std::string& name) const = 0;
};

inline constexpr const char* kPrintServiceLibrary = "libtarken-print-service.so";
inline constexpr const char* kPrintServiceEntry = "TarkenPrintService3";

}  // namespace tarken::cups

// The library's export, named kPrintServiceEntry: its service, which lives as long as the library.
extern "C" TARKEN_API const tarken::cups::PrintService* TarkenPrintService3();
