// SPDX-License-Identifier: Apache-2.0
#include "plugin/option_storage.h"

namespace {

// Copies the option record to and from the host's store one slot per callback: slot i travels
// under key kFirstSlotKey + i, so loading and storing must share SlotKey to find the same values
// again.
constexpr WORD kSlotRead = 0;

WORD SlotKey(std::size_t index) { return static_cast<WORD>(options::kFirstSlotKey + index); }

}  // namespace

void LoadJobOptions(const OemSession& session, options::JobOptions& record) {
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    record.SetSlot(i, session.Callbacks.DRVGetDword(session.HostContext, SlotKey(i), kSlotRead));
  }
}

void StoreJobOptions(const OemSession& session, const options::JobOptions& record) {
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    session.Callbacks.DRVSetDword(session.HostContext, SlotKey(i), record.Slot(i));
  }
}

void WriteFirstTimeDefaults(const OemSession& session, int model) {
  const HostCallbacks& host = session.Callbacks;
  // A matching tag ends the call before anything is written, so options changed since the first
  // run are not replaced by the defaults.
  if (host.DRVGetDword(session.HostContext, options::kDefaultsTagKey, kSlotRead) == options::kJobOptionsTag) {
    return;
  }
  // The tag goes in before the record; the host's answers are not examined.
  host.DRVSetDword(session.HostContext, options::kDefaultsTagKey, options::kJobOptionsTag);
  StoreJobOptions(session, options::FirstTimeDefaults(model));
  host.DRVDoCommand(session.HostContext, kCommandCommit, 0, 0, 0, 1);
}
