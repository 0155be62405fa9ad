// SPDX-License-Identifier: Apache-2.0
// The features that a keyword control of each type offers, as a mask of bits, from the session's
// host word and the host's settings and keywords.
#pragma once

#include "platform/types.h"
#include "plugin/oem_session.h"

namespace keyword_controls {

// Control types 1000 to 1005 have masks; any other type has none.
inline constexpr WORD kFirstControlType = 1000;
inline constexpr WORD kLastControlType = 1005;

// The mask for the control type; 0 without a session and for a type that has none.
DWORD FeatureMask(const OemSession* session, WORD control_type);

}  // namespace keyword_controls
