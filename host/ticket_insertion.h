// SPDX-License-Identifier: Apache-2.0
// Where the job ticket goes in a document, and what becomes of the ticket lines ("%%TARKEN: ...")
// that the document brings in its header: one rule for every front end that prints (tarken print,
// the print service's filter, the printer application).
//
// A job carries one ticket, at the end of the document's header (the host's injection point 20),
// so that no line the document brings stands beside it for the copier's print server to read.
// The header's own ticket lines are taken out where they stand, whatever they hold, and the header
// ends with the ticket that the job's rule gives:
//
//   kOwn        the job's own ticket, for the options it prints with: tarken print (whose user's
//               options are the job's) and the printer application;
//   kKeepWhole  the document's own ticket when its lines are a whole ticket (document_ticket.h),
//               byte for byte, and else the job's own: a job that comes ticketed from a client
//               (tarken print --queue) keeps the options and the password of its user's store
//               (the print service's filter);
//   kNone       none: a later document of a job whose first document carries the job's ticket.
//
// Ticket lines after the header are the document's text and pass as they are, as does every other
// byte. Lines end in LF, CR LF or CR, as the scanner reads them (host/dsc_scanner.h).
//
// The document streams through: of the lines taken out, only as much as a whole ticket can reach
// (kLongestTicket + 1 bytes from the first ticket line on) is held, so memory stays bounded
// whatever the header holds.
//
// States: kPassing -> kInTicketLine (from the start of a header ticket line to its line end; then
// kAfterCarriageReturn when it ended in a CR, which an LF may follow) -> kPassing; kHeaderEnded,
// once the header has ended, passes every byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tarken::host {

enum class TicketRule { kOwn, kKeepWhole, kNone };

// What goes at the header's end.
struct HeaderEndTicket {
  std::string ticket;    // the ticket to insert there; empty for none
  bool own = false;      // it is the job's own ticket (the plug-in's insertions go there)
  std::string not_kept;  // kKeepWhole: why the document's ticket lines were no whole ticket;
                         // empty when it had none or they were kept
};

class TARKEN_API TicketInsertion {
 public:
  using Pass = std::function<void(const char* bytes, std::size_t size)>;

  explicit TicketInsertion(TicketRule rule) : rule_(rule) {}

  // A ticket line of the header starts with the next bytes.
  void TicketLineStarts();
  // Passes the next bytes of the document on through `pass`, in order, less those of the header's
  // ticket lines.
  void Take(const char* bytes, std::size_t size, const Pass& pass);
  // The header ends here: what goes in its place, given the job's own ticket. Everything after
  // passes unchanged.
  HeaderEndTicket HeaderEnds(std::string_view own_ticket);

 private:
  enum class State { kPassing, kInTicketLine, kAfterCarriageReturn, kHeaderEnded };

  void Hold(const char* bytes, std::size_t size);

  TicketRule rule_;
  State state_ = State::kPassing;
  std::size_t ticket_lines_ = 0;
  // The header from its first ticket line on, as far as a whole ticket can reach, for the check.
  std::string held_;
  bool held_from_first_line_ = false;
};

}  // namespace tarken::host
