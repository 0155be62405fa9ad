// SPDX-License-Identifier: Apache-2.0
#include "ticket/job_ticket.h"

#include <cstring>
#include <string>

#include "abi/oem_exports.h"
#include "platform/message_box.h"
#include "plugin/copier_model.h"
#include "plugin/option_storage.h"
#include "ticket/ticket_format.h"
#include "ticket/ticket_lines.h"

namespace ticket {

// Turns the stored job options into ticket text and offers it to the host for insertion.
// OEMINSERTPSBEFORE resolves the session and loads the record; BuildTicket then walks the line
// table and appends a line for each row that includes the model. The host receives a pointer into
// the session's TicketBuffer, not a copy, so the next build overwrites it. Each path returns 0,
// and only the block and length tell whether there is text.
void FlattenCommentLineBreaks(options::JobOptions& record) {
  const options::FieldInfo& comment = options::Info(options::Field::DocComment);
  uint8_t* text = record.bytes.data() + comment.offset;
  const std::size_t length = options::Text(record, options::Field::DocComment).size();
  // Writing i + 1 < length, not i < length - 1, keeps an empty comment from wrapping the unsigned
  // length.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      text[i] = ' ';
      // In "a\r\nb" the pair at 1 and 2 becomes two spaces and the loop goes on at 3. The length
      // is unchanged, so the record's layout is too.
      text[++i] = ' ';
    }
  }
}

void BuildTicket(OemSession& session, options::JobOptions record, int model) {
  // The formatters append at the first NUL, so without this the new ticket would follow the
  // previous one.
  session.TicketBuffer[0] = '\0';
  FlattenCommentLineBreaks(record);
  for (const TicketLine& line : TicketLines()) {
    if (!Includes(line.models, model)) continue;
    const int16_t value = options::Signed(record, line.field);
    switch (line.kind) {
      case ValueKind::kText:
        FormatTextLine(session, line.keyword, options::Text(record, line.field));
        break;
      case ValueKind::kWords:
        FormatTextLine(session, line.keyword, line.words->WordFor(value));
        break;
      case ValueKind::kNumber:
        FormatNumberLine(session, line.keyword, ApplyNumberRule(line.number, value));
        break;
      case ValueKind::kDecimalText:
        FormatTextLine(session, line.keyword, std::to_string(value));
        break;
    }
  }
}

}  // namespace ticket

WORD OEMINSERTPSBEFORE(WORD session_handle, DWORD injection_point, char** block, WORD* length) {
  ResolvedSession session(session_handle);
  if (!session) {
    MessageBox(0, "oem data is null", "OEMInsertPSBefore", MB_OK);
    return 0;
  }
  // The outputs are cleared right after this check, so every later early return reports a null
  // block of length 0.
  if (block == nullptr || length == nullptr) return 0;
  *block = nullptr;
  *length = 0;
  if (injection_point != ticket::kTicketInjectionPoint) return 0;
  if (session->TicketBuffer == nullptr) {
    MessageBox(0, "lpOEMPostScript is null", "OEMInsertPSBefore", MB_OK);
    return 0;
  }
  options::JobOptions record;
  LoadJobOptions(*session.get(), record);
  ticket::BuildTicket(*session.get(), record, CopierModel());
  *block = session->TicketBuffer;
  *length = static_cast<WORD>(strnlen(session->TicketBuffer, kTicketBufferSize));
  return 0;
}
