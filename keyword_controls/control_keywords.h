// SPDX-License-Identifier: Apache-2.0
// The host keywords that the keyword controls are bound to, by control number.
#pragma once

#include "platform/types.h"
#include "plugin/oem_session.h"

namespace keyword_controls {

// Keyword ids of the host.
inline constexpr WORD kPaperKeyword = 3400;  // the owner-drawn icon list's options
inline constexpr WORD kLastFixedKeyword = 3407;
inline constexpr WORD kFirstKeywordOfRangeA = 3600;  // as many as host key 4000 counts
inline constexpr WORD kFirstKeywordOfRangeB = 3800;  // as many as host key 4001 counts

// The keyword of the control, 0 for a control bound to none. Controls 1582 and 1588 take their
// keyword's place in its range from the session's first host text, its 16-bit words at bytes 40
// and 38; 1588 names keyword 3407 when that place is one past the end of its range.
WORD ControlKeyword(const OemSession& session, int control);

}  // namespace keyword_controls
