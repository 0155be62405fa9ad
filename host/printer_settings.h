// The settings one host session sees for one printer: a pending layer of values set in this session
// over the values committed in the store.
//
//   clean  (nothing pending)  --Set-->     dirty (pending holds each key set since the last
//                                                 Commit or Revert, with its latest value)
//   dirty  --Commit-->  clean    the store took every pending value in one transaction
//   dirty  --Commit-->  dirty    the store refused (StoreError): the pending layer is unchanged
//   any    --Revert-->  clean    pending values are dropped; the store is not touched
//
// Invariants: Get(key) is the pending value when there is one, else the committed value, else 0.
// Only Commit writes to the store, and a commit is all of the pending values or none of them.
// Committed values are read afresh on every Get, so commits of other sessions show at once.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/settings_store.h"
#include "platform/types.h"

namespace tarken::host {

class TARKEN_API PrinterSettings {
 public:
  // The store must outlive the settings.
  PrinterSettings(SettingsStore& store, std::string printer);

  // Throws StoreError when the committed value cannot be read.
  uint32_t Get(uint16_t key) const;
  void Set(uint16_t key, uint32_t value);
  // Throws StoreError when the store refuses the commit.
  void Commit();
  void Revert();

 private:
  SettingsStore& store_;
  std::string printer_;
  std::map<uint16_t, uint32_t> pending_;
};

}  // namespace tarken::host
