// SPDX-License-Identifier: Apache-2.0
// The host's print pipeline: streams a PostScript document through the plug-in into a spool job.
//
// The document is taken a chunk at a time (at most 4 MiB of new bytes: a window of a mapped file,
// or a read into a page-aligned buffer; see document_buffer.h) and never held whole, so memory use
// does not depend on its size. At the end of its header (injection point 20) the host asks the
// plug-in what to insert, with OEMINSERTPSBEFORE and then OEMINSERTPSAFTER, and puts the answers
// there; the ticket lines that the document's header brings are taken out, and the job's rule says
// which ticket stands at the header's end (host/ticket_insertion.h). Every other byte passes through
// unchanged and in order. The job is spooled through the
// plug-in's six spool exports, in writes of at most 32767 bytes, every piece through OEMWRITESPOOL
// (so a chained spool library sees every byte), one spool page per page of the document (the
// first page also holding the header and the prolog; see DscScanner). Each chunk is lent to the
// spooler while it is scanned (LendSpoolBuffer), so the document's bytes go from where they were
// taken to the output without another copy in user space.
//
// A job that fails is deleted, so it leaves nothing that looks finished.
#pragma once

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/plugin_session.h"
#include "host/ticket_insertion.h"
#include "platform/types.h"

namespace tarken::host {

inline constexpr std::size_t kPrintChunkSize = 4 * 1024 * 1024;

struct PrintRequest {
  int input = STDIN_FILENO;                   // the document is read from it; it is not closed
  std::string input_name = "standard input";  // names the input in messages
  std::string output;  // empty: a new job in `spool_directory`; "-": standard output; else a file
  std::string title;
  // Chained spool libraries, by file name, first stage first; the platform spooler comes last.
  std::vector<std::string> chain;
  std::string spool_directory;
  std::size_t chunk_size = kPrintChunkSize;
  // Which ticket the job carries, and what becomes of the document's own (host/ticket_insertion.h).
  TicketRule ticket_rule = TicketRule::kOwn;
  // Called as each page of the job starts, with its number counted from 1.
  std::function<void(unsigned page)> page_started;
  // When it points at a value that becomes non-zero (a signal handler's flag), the job stops at
  // the next chunk of the document and is deleted.
  const volatile std::sig_atomic_t* cancelled = nullptr;
};

struct PrintedJob {
  std::string path;  // where the job went; "-" for standard output
  unsigned pages = 0;
  uint64_t bytes = 0;     // bytes spooled, what the plug-in inserted included
  bool in_place = false;  // written into standard output, a device, a FIFO or a socket
  // TicketRule::kKeepWhole: why the document's ticket lines were not kept as its ticket; empty when
  // it had none or they were a whole ticket.
  std::string ticket_not_kept;
};

// The input is not a PostScript document: it does not begin with "%!".
class TARKEN_API NotPostScriptError : public HostError {
 public:
  explicit NotPostScriptError(const std::string& input_name);
  ~NotPostScriptError() override;
};

// Prints the document. Throws NotPostScriptError before any job is opened when the input does not
// begin with "%!"; HostError, naming the cause, when a chained library does not load or lacks an
// entry point, the input cannot be read or is cut short while it prints, the job is cancelled, or
// the job cannot be opened, written or finished.
TARKEN_API PrintedJob PrintDocument(PluginSession& session, const PrintRequest& request);

}  // namespace tarken::host
