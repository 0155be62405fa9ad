// SPDX-License-Identifier: Apache-2.0
#include "host/printer_settings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/host_error.h"
#include "options/job_options.h"

namespace tarken::host {

// Keeps one printer's settings in layers: pending values on top, then either a commit base or a
// snapshot of the store. Get takes the first layer that applies, and a key found nowhere reads as
// 0. Commit writes the pending layer; with a commit base it first merges through ChangesOver, so
// that what others stored meanwhile in other fields survives. Giving a model name makes each fresh
// read check that the printer is still installed for that model.
PrinterSettings::PrinterSettings(SettingsStore& store, std::string printer, std::optional<std::string> installed_model)
    : store_(store), printer_(std::move(printer)), installed_model_(std::move(installed_model)) {}

namespace {

uint32_t ValueOf(const StoredValues& values, uint16_t key) {
  const auto found = values.find(key);
  return found == values.end() ? 0 : found->second;
}

}  // namespace

bool SameValues(const StoredValues& a, const StoredValues& b) {
  const auto covered = [](const StoredValues& one, const StoredValues& other) {
    for (const auto& [key, value] : one) {
      if (ValueOf(other, key) != value) return false;
    }
    return true;
  };
  // Both directions are needed, as each looks only at its first map's keys: an empty map is
  // covered by {5: 1}, but not the reverse. A stored 0 equals a missing key.
  return covered(a, b) && covered(b, a);
}

namespace {

bool IsSlotKey(uint16_t key) {
  return key >= options::kFirstSlotKey && key < options::kFirstSlotKey + options::kSlotCount;
}

options::JobOptions RecordOf(const StoredValues& values) {
  options::JobOptions record;
  for (std::size_t slot = 0; slot < options::kSlotCount; ++slot) {
    record.SetSlot(slot, ValueOf(values, static_cast<uint16_t>(options::kFirstSlotKey + slot)));
  }
  return record;
}

// Which byte of the record belongs to which field's span: spans[i] is the first byte of the field
// that covers byte i, and i itself for a byte that no field covers.
std::array<uint16_t, options::kJobOptionsSize> FieldSpans() {
  std::array<uint16_t, options::kJobOptionsSize> spans{};
  for (std::size_t i = 0; i < spans.size(); ++i) spans[i] = static_cast<uint16_t>(i);
  for (const options::FieldInfo& field : options::FieldTable()) {
    // A field at offset 4 with width 2 sets spans[4] and spans[5] to 4, so neighbouring bytes with
    // equal entries belong to one field.
    for (std::size_t i = field.offset; i < std::size_t{field.offset} + field.width; ++i) spans[i] = field.offset;
  }
  return spans;
}

}  // namespace

// A three-way merge: base is what the caller loaded, pending what it set, now what the store
// holds. The result has just the keys to write.
StoredValues ChangesOver(const StoredValues& base, const StoredValues& pending, const StoredValues& now) {
  StoredValues changes;
  bool slots_pending = false;
  for (const auto& [key, value] : pending) {
    if (IsSlotKey(key)) {
      // A key outside the record is written only if it differs from both base and now. With base 1
      // and now 3, a pending 2 is written, but a pending 1 is no change and the 3 stays.
      slots_pending = true;
    } else if (ValueOf(base, key) != value && ValueOf(now, key) != value) {
      changes.emplace(key, value);
    }
  }
  if (!slots_pending) return changes;

  const options::JobOptions loaded = RecordOf(base);
  StoredValues mine_values = base;
  // Laid over the base, so that a slot the caller did not set counts as unchanged.
  for (const auto& [key, value] : pending) mine_values[key] = value;
  const options::JobOptions mine = RecordOf(mine_values);
  const options::JobOptions stored = RecordOf(now);
  options::JobOptions merged = stored;
  static const std::array<uint16_t, options::kJobOptionsSize> spans = FieldSpans();
  for (std::size_t start = 0; start < options::kJobOptionsSize;) {
    std::size_t end = start + 1;
    while (end < options::kJobOptionsSize && spans[end] == spans[start]) ++end;
    const auto first = static_cast<std::ptrdiff_t>(start), last = static_cast<std::ptrdiff_t>(end);
    // Fields are compared and copied whole. If 0x0102 was loaded, the caller made it 0x0202 and
    // the store now has 0x0103, merging by byte would give 0x0203, which nobody chose; by field it
    // gives 0x0202.
    if (!std::equal(mine.bytes.begin() + first, mine.bytes.begin() + last, loaded.bytes.begin() + first)) {
      std::copy(mine.bytes.begin() + first, mine.bytes.begin() + last, merged.bytes.begin() + first);
    }
    start = end;
  }
  for (std::size_t slot = 0; slot < options::kSlotCount; ++slot) {
    const auto key = static_cast<uint16_t>(options::kFirstSlotKey + slot);
    // merged began as the stored record, so only slots holding a field the caller really changed
    // can differ here.
    if (merged.Slot(slot) != ValueOf(now, key)) changes.emplace(key, merged.Slot(slot));
  }
  return changes;
}

const StoredValues& PrinterSettings::Committed() {
  // A snapshot serves until Refresh or Commit drops it or the store's epoch moves on.
  if (!snapshot_ || snapshot_epoch_ != store_.epoch()) {
    PrinterValues read = store_.ReadValues(printer_);
    if (installed_model_ && !read.model_name) throw PrinterNotInstalled(printer_);
    if (installed_model_ && *read.model_name != *installed_model_) {
      throw HostError("printer '" + printer_ +
                      "' was installed again, for another copier model, while this command ran");
    }
    // Kept only after the checks, so a read that fails them is not served by a later Get.
    snapshot_ = std::move(read.values);
    snapshot_epoch_ = store_.epoch();
  }
  return *snapshot_;
}

uint32_t PrinterSettings::Get(uint16_t key) {
  // Being present is what counts: a pending 0 hides a stored value.
  if (const auto pending = pending_.find(key); pending != pending_.end()) return pending->second;
  // With a commit base the store is not read, so the values stay as loaded even after a Refresh.
  return ValueOf(commit_base_ ? *commit_base_ : Committed(), key);
}

void PrinterSettings::Set(uint16_t key, uint32_t value) { pending_[key] = value; }

void PrinterSettings::Commit() {
  if (commit_base_) {
    // The record read and written in one transaction, so that no other commit comes between.
    WriteTransaction transaction(store_);
    store_.Commit(printer_, ChangesOver(*commit_base_, pending_, store_.ReadValues(printer_).values));
    transaction.Commit();
    // The stored changes become part of the base, so the next Commit does not take them for new
    // ones. This follows the transaction's commit: if that throws, base and pending are as before.
    for (const auto& [key, value] : pending_) (*commit_base_)[key] = value;
  } else {
    // Without a base there is nothing to compare with, so each pending value replaces the stored
    // one.
    store_.Commit(printer_, pending_);
  }
  pending_.clear();
  snapshot_.reset();
}

// Leaves the snapshot and the commit base alone, so Get falls back to the values under the pending
// ones.
void PrinterSettings::Revert() { pending_.clear(); }

// Pending values survive; only the next read of the store is made anew.
void PrinterSettings::Refresh() { snapshot_.reset(); }

}  // namespace tarken::host
