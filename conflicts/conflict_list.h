// SPDX-License-Identifier: Apache-2.0
// The conflict dialog's list: one line for each entry of the option array whose two options
// differ, with three columns between tab stops: the keyword, the option of the entry's first word
// and the option of its second word. The first two columns are fitted to their widths.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "plugin/oem_session.h"

namespace conflicts {

// The list's tab stops in dialog units; the first two columns run between them.
inline constexpr int kFirstTabStop = 86;
inline constexpr int kSecondTabStop = 152;
inline constexpr std::size_t kListTextSize = 2048;

// Fits the text in place to a column `column` dialog units wide, measured on `dc`: a text 2 ×
// column pixels wide or wider keeps its first k characters, k = (2 × column − 4 × average
// character width) / average character width, followed by three full stops, when it has at
// least k characters. The result stays within `room` bytes with its terminating zero.
void FitToColumn(HDC dc, char* text, std::size_t room, int column);

// Builds the list for the session's option array (null: no array, an empty list), of as many
// entries as its two keyword counts make, into the buffer of kListTextSize bytes: lines joined by
// CR LF, none after the last. Separators and columns that no longer fit are left out, so that the
// text and its zero stay inside the buffer; a line that the end of the buffer cuts stays as far as
// it got.
void BuildConflictList(const OemSession& session, const DWORD* entries, HDC dc, char* text);

}  // namespace conflicts
