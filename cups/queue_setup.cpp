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
#include "cups/queue_name.h"

namespace tarken::cups {
namespace {

// What lpadmin says when it gives a queue a printer description; the server only logs it.
constexpr const char* kDriversDeprecated =
    "the print service says: printer drivers are deprecated and will stop working in a future version of CUPS";

// A request about the queue, as the local server names it.
IppMessage QueueRequest(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.c_str());
  IppMessage request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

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
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& text) : fd_(memfd_create("tarken.ppd", MFD_CLOEXEC)) {
    if (fd_ < 0) throw CupsError(std::string("cannot hold the printer description: ") + std::strerror(errno));
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw CupsError(std::string("cannot hold the printer description: ") + std::strerror(errno));
      done += static_cast<std::size_t>(written);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri, const std::string& ppd) {
  assert(IsQueueName(queue));
  const MemoryFile description(ppd);
  IppMessage request = QueueRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
  ippAddString(request.get(), IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device_uri.c_str());
  ippAddBoolean(request.get(), IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  ippAddInteger(request.get(), IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  Send(std::move(request), description.fd(), "cannot add the queue " + queue);
  return {kDriversDeprecated};
}

void RemoveQueue(const std::string& queue) {
  assert(IsQueueName(queue));
  Send(QueueRequest(IPP_OP_CUPS_DELETE_PRINTER, queue), -1, "cannot remove the queue " + queue);
}

}  // namespace tarken::cups
