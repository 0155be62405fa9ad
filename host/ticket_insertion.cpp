// SPDX-License-Identifier: Apache-2.0
#include "host/ticket_insertion.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "host/document_ticket.h"

namespace tarken::host {
namespace {

// The bytes of the first `lines` lines of the text, each ended by LF.
std::size_t LinesSize(std::string_view text, std::size_t lines) {
  std::size_t size = 0;
  for (; lines > 0; --lines) size = text.find('\n', size) + 1;
  return size;
}

}  // namespace

void TicketInsertion::TicketLineStarts() {
  assert(state_ != State::kHeaderEnded);
  state_ = State::kInTicketLine;
  ++ticket_lines_;
  held_from_first_line_ = true;
}

void TicketInsertion::Hold(const char* bytes, std::size_t size) {
  if (held_from_first_line_ && held_.size() <= kLongestTicket) {
    held_.append(bytes, std::min(size, kLongestTicket + 1 - held_.size()));
  }
}

void TicketInsertion::Take(const char* bytes, std::size_t size, const Pass& pass) {
  if (state_ == State::kHeaderEnded || (state_ == State::kPassing && !held_from_first_line_)) {
    pass(bytes, size);
    return;
  }
  Hold(bytes, size);
  std::size_t at = 0;
  while (at < size) {
    if (state_ == State::kAfterCarriageReturn) {
      state_ = State::kPassing;
      if (bytes[at] == '\n') ++at;
      continue;
    }
    if (state_ == State::kPassing) {
      pass(bytes + at, size - at);
      return;
    }
    // In a ticket line: its bytes are taken out up to its line end, which goes with it.
    const char* end = static_cast<const char*>(std::memchr(bytes + at, '\n', size - at));
    const char* carriage_return = static_cast<const char*>(std::memchr(bytes + at, '\r', size - at));
    if (carriage_return != nullptr && (end == nullptr || carriage_return < end)) {
      at = static_cast<std::size_t>(carriage_return - bytes) + 1;
      state_ = State::kAfterCarriageReturn;
    } else if (end != nullptr) {
      at = static_cast<std::size_t>(end - bytes) + 1;
      state_ = State::kPassing;
    } else {
      at = size;
    }
  }
}

HeaderEndTicket TicketInsertion::HeaderEnds(std::string_view own_ticket) {
  state_ = State::kHeaderEnded;
  switch (rule_) {
    case TicketRule::kNone:
      return {};
    case TicketRule::kOwn:
      return {std::string(own_ticket), true, {}};
    case TicketRule::kKeepWhole:
      break;
  }
  if (ticket_lines_ == 0) return {std::string(own_ticket), true, {}};
  std::string why = WhyNotAWholeTicket(held_, ticket_lines_, own_ticket);
  if (!why.empty()) return {std::string(own_ticket), true, std::move(why)};
  return {held_.substr(0, LinesSize(held_, ticket_lines_)), false, {}};
}

}  // namespace tarken::host
