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
#include <string>
#include <vector>

#include "host/plugin_session.h"
#include "host/print_job.h"
#include "platform/types.h"

namespace tarken::cups {

// One queue of the server, found and connected to.
class TARKEN_API QueueConnection {
 public:
  virtual ~QueueConnection() = default;
  // Prints the request's document as one job and returns the job's id. The request's output is
  // the queue's. Throws CupsError with the server's message when the server refuses or fails the
  // job, and what PrintDocument throws for the document itself.
  virtual int Print(host::PluginSession& session, host::PrintRequest request) = 0;
};

// The server is libcups's default one ($CUPS_SERVER, else the client configuration, else the
// local server). Every queue name is one that IsQueueName (queue_name.h) accepts.
class TARKEN_API PrintService {
 public:
  virtual ~PrintService() = default;
  // Creates the queue, or changes the one of that name, with the device and the printer
  // description, enabled and accepting jobs; returns the print service's warnings for the
  // administrator (queue_setup.h). Throws CupsError with the server's message.
  virtual std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri,
                                            const std::string& ppd) const = 0;
  // Removes the queue; throws CupsError with the server's message, also when there is no such queue.
  virtual void RemoveQueue(const std::string& queue) const = 0;
  // Finds the queue and connects to it. Throws CupsError with the server's message when there is
  // no such queue or the server cannot be reached.
  virtual std::unique_ptr<QueueConnection> OpenQueue(const std::string& queue) const = 0;
};

inline constexpr const char* kPrintServiceLibrary = "libtarken-print-service.so";
inline constexpr const char* kPrintServiceEntry = "TarkenPrintService2";

}  // namespace tarken::cups

// The library's export, named kPrintServiceEntry: its service, which lives as long as the library.
extern "C" TARKEN_API const tarken::cups::PrintService* TarkenPrintService2();
