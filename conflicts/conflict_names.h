// SPDX-License-Identifier: Apache-2.0
// The names that the conflict dialog shows for keywords and their options: the plug-in's own
// strings for the keywords it knows, the host's translations for the others.
//
//   keyword 3400 to 3406      string 820 + (keyword - 3400)
//   keyword below 3400        string 819
//   keyword above 3406        the host's keyword translation
//   option of keyword 3402    string 830 + option
//   option of other keywords  the host's option translation
//
// Each name is written into a buffer of `room` bytes and is terminated inside it, whatever the
// host filled in; a lookup that yields nothing leaves the buffer empty.
#pragma once

#include "platform/types.h"
#include "plugin/oem_session.h"

namespace conflicts {

void KeywordName(const OemSession& session, WORD keyword, char* buffer, WORD room);
void OptionName(const OemSession& session, WORD keyword, WORD option, char* buffer, WORD room);

}  // namespace conflicts
