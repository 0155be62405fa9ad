// SPDX-License-Identifier: Apache-2.0
#include "host/callback_target.h"

#include <map>

namespace tarken::host {
namespace {

std::map<WORD, CallbackTarget*>& Targets() {
  static std::map<WORD, CallbackTarget*> targets;
  return targets;
}

WORD next_context = 1;

}  // namespace

// WORD is 16 bits, so after 65535 the counter wraps to 0, which the loop skips together with
// contexts still registered.
WORD RegisterCallbackTarget(CallbackTarget& target) {
  while (next_context == 0 || Targets().contains(next_context)) ++next_context;
  const WORD context = next_context++;
  // Only the address is kept, so the target must stay in place until UnregisterCallbackTarget.
  Targets()[context] = &target;
  return context;
}

void UnregisterCallbackTarget(WORD context) { Targets().erase(context); }

CallbackTarget* FindCallbackTarget(WORD context) {
  const auto found = Targets().find(context);
  return found == Targets().end() ? nullptr : found->second;
}

}  // namespace tarken::host
