// SPDX-License-Identifier: Apache-2.0
#include "cups/queue_setup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>

#include "cups/cups_error.h"
#include "cups/cups_handles.h"
#include "cups/print_server.h"
#include "cups/queue_directory.h"
#include "cups/queue_name.h"
#include "host/host_error.h"
#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// What lpadmin says when it gives a queue a printer description; the server only logs it.
constexpr const char* kDriversDeprecated =
    "the print service says: printer drivers are deprecated and will stop working in a future version of CUPS";

// Sends the request, with the contents of `document` (a descriptor, or -1 for none), and throws
// unless the server did what it asked.
void Send(IppMessage request, int document, const std::string& failure) {
  const ServerConnection connection;
  // libcups frees the request.
  const IppMessage response(cupsDoIORequest(connection.get(), request.release(), "/admin/", document, -1));
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    throw CupsError(failure + ": " + connection.FailureCause());
  }
}

// The text in a file of memory only, read from its start.
platform::FileDescriptor MemoryFile(const std::string& text) {
  platform::FileDescriptor file(memfd_create("tarken.ppd", MFD_CLOEXEC));
  const int error = file.get() < 0 ? errno : platform::WriteAll(file.get(), text.data(), text.size());
  if (error != 0) throw CupsError(std::string("cannot hold the printer description: ") + std::strerror(error));
  ::lseek(file.get(), 0, SEEK_SET);
  return file;
}

}  // namespace

std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri, const std::string& ppd) {
  assert(IsQueueName(queue));
  const platform::FileDescriptor description = MemoryFile(ppd);
  IppMessage request = PrinterRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
  ippAddString(request.get(), IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device_uri.c_str());
  ippAddBoolean(request.get(), IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  ippAddInteger(request.get(), IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  Send(std::move(request), description.get(), "cannot add the queue " + queue);
  return {kDriversDeprecated};
}

void RemoveQueue(const std::string& queue) {
  assert(IsQueueName(queue));
  // Another driver's queue (or a class) is the administrator's to remove, not tarken's. A name
  // that names nothing goes to the server, whose answer says so.
  std::string destination;
  if (!QueueDirectory().Find(queue, destination) && !destination.empty()) {
    throw host::InvalidRequest("the queue " + queue + " of the print server " + PrintServerName() +
                               " is not a tarken queue, so tarken leaves it alone: lpadmin -x " + queue +
                               " removes it");
  }
  Send(PrinterRequest(IPP_OP_CUPS_DELETE_PRINTER, queue), -1, "cannot remove the queue " + queue);
}

}  // namespace tarken::cups
