// SPDX-License-Identifier: Apache-2.0
// Builds the job ticket, the block of ticket lines for the stored options, in the session's buffer.
#pragma once

#include "options/job_options.h"
#include "plugin/oem_session.h"

namespace ticket {

inline constexpr DWORD kTicketInjectionPoint = 20;

// Replaces every CR LF pair of the comment by two spaces, resuming after each pair.
void FlattenCommentLineBreaks(options::JobOptions& record);

// Empties the session's ticket buffer and writes the lines of `model` for the record.
void BuildTicket(OemSession& session, options::JobOptions record, int model);

}  // namespace ticket
