// SPDX-License-Identifier: Apache-2.0
// The settings one host session sees for one printer: a pending layer of values set in this session
// over a snapshot of the values committed in the store.
//
//   clean  (nothing pending)  --Set-->     dirty (pending holds each key set since the last
//                                                 Commit or Revert, with its latest value)
//   dirty  --Commit-->  clean    the store took every pending value at once
//   dirty  --Commit-->  dirty    the store refused (StoreError): the pending layer is unchanged
//   any    --Revert-->  clean    pending values are dropped; the store is not touched
//
// With a commit base set (a property sheet's Apply), Commit stores only what the pending values
// change of the base, on top of the record as it is in the store now (ChangesOver): the changes
// made on a record that was loaded as the base, and nothing of the rest, which another program may
// have changed since. While it is set, Get reads the base in place of the snapshot, so that what
// the pages load and store again unchanged stays a value of the base, and after each commit the base
// takes every pending value: it stays the record that the writer of the pending values holds.
//
// The snapshot is the printer's whole committed record, read in one statement by the first Get that
// needs it (settings_store.h), so a page or a ticket that loads the record slot by slot sees one
// commit whole, never a mix of two. It is read again after a Commit, after Refresh, and whenever a
// write transaction of the store has begun or ended since it was read: inside a write transaction
// it always comes from that transaction. Between those moments it does not follow the commits of
// other processes: a host operation that should see the latest record calls Refresh first.
//
// A snapshot of an installed printer's settings is never read from a store where the printer is
// missing: a removed printer fails the read instead of giving a record of zeros.
//
// Invariants: Get(key) is the pending value when there is one, else the commit base's or (without
// one) the snapshot's value, else 0.
// Only Commit writes to the store, and a commit is all of the values it writes or none of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/settings_store.h"
#include "platform/types.h"

namespace tarken::host {

class TARKEN_API PrinterSettings {
 public:
  // The store must outlive the settings. With `installed_model`, the settings are those of an
  // installed printer of that model name: every read of the committed record also reads the
  // printer's record, in the same statement, and throws PrinterNotInstalled when the printer is
  // gone, HostError when it was installed again for another model (another process removed or
  // added it meanwhile). Without it (while a printer is being installed) the values are read as
  // they are.
  PrinterSettings(SettingsStore& store, std::string printer, std::optional<std::string> installed_model = {});

  SettingsStore& store() const { return store_; }
  const std::string& printer() const { return printer_; }

  // Throws StoreError when the committed record cannot be read.
  uint32_t Get(uint16_t key);
  void Set(uint16_t key, uint32_t value);
  // Throws StoreError when the store refuses the commit. Inside a write transaction the values
  // become part of it, stored when it commits.
  void Commit();
  void Revert();
  // Drops the snapshot: the next Get reads the committed record afresh.
  void Refresh();
  // The committed record as Get sees it, read first when needed. Throws StoreError.
  const StoredValues& Committed();

  // See the commit base above; nothing stops being the base until it is cleared.
  void SetCommitBase(StoredValues base) { commit_base_ = std::move(base); }
  const std::optional<StoredValues>& commit_base() const { return commit_base_; }
  void ClearCommitBase() { commit_base_.reset(); }

 private:
  SettingsStore& store_;
  std::string printer_;
  std::optional<std::string> installed_model_;
  StoredValues pending_;
  std::optional<StoredValues> snapshot_;
  uint64_t snapshot_epoch_ = 0;
  std::optional<StoredValues> commit_base_;
};

// Whether two records hold the same values, a key missing from one counting as 0 there.
TARKEN_API bool SameValues(const StoredValues& a, const StoredValues& b);

// The values to store so that the record `now` takes what `pending` changes of `base` and keeps
// the rest; a key missing from a record counts as 0 there. A key outside the option record changes
// when its pending value differs from the base's. The option record's slots (job_options.h) hold
// several fields each, so they merge field by field: a field whose bytes the pending slots change
// takes those bytes, every other field keeps its bytes of `now` (bytes outside the field table
// merge one by one). Only values that differ from `now` are returned.
TARKEN_API StoredValues ChangesOver(const StoredValues& base, const StoredValues& pending, const StoredValues& now);

}  // namespace tarken::host
