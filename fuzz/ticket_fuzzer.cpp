// SPDX-License-Identifier: Apache-2.0
// The job ticket of any 280-byte record, on every copier model: the ticket stays inside its
// buffer and is made of whole "%%TARKEN: keyword value" lines, none broken by a CR or LF.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "options/job_options.h"
#include "plugin/oem_session.h"
#include "ticket/job_ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < options::kJobOptionsSize) return -1;
  options::JobOptions record;
  std::memcpy(record.bytes.data(), data, options::kJobOptionsSize);
  for (int model = 1; model <= 11; ++model) {
    char buffer[kTicketBufferSize];
    std::memset(buffer, '#', sizeof buffer);
    OemSession session{};
    session.TicketBuffer = buffer;
    ticket::BuildTicket(session, record, model);
    const std::size_t length = strnlen(buffer, sizeof buffer);
    if (length == sizeof buffer) std::abort();  // not terminated inside its buffer
    std::string_view ticket(buffer, length);
    while (!ticket.empty()) {
      if (!ticket.starts_with("%%TARKEN: ")) std::abort();
      const std::size_t end = ticket.find("\r\n");
      if (end == std::string_view::npos) std::abort();
      const std::string_view line = ticket.substr(0, end);
      if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
      ticket.remove_prefix(end + 2);
    }
  }
  return 0;
}
