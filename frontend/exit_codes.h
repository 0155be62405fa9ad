// SPDX-License-Identifier: Apache-2.0
// The exit codes of every front end (frontend/failure_report.h says which failure gets which).
#pragma once

namespace frontend {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

}  // namespace frontend
