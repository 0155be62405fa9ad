// SPDX-License-Identifier: Apache-2.0
// One set of options per user and queue: the user's record in the store and the user's own
// options for the queue (what lpoptions -p QUEUE -o writes and print dialogs read) are kept in
// step (queue_options.h says how each side stands for the other). Every command that opens a
// queue's printer first brings the two sides in step, field by field, against the sync state that
// the store keeps for the queue (host::SettingsStore::QueueSyncState): the user's own options and
// the queue's defaults as they were at the last synchronisation.
//
//   own option in lpoptions        store's value           result
//   changed since the sync state   any                     lpoptions' (removed: the queue's default)
//   unchanged, present             any                     the store's, written to lpoptions
//   unchanged, absent              the old queue default   the queue's default as it is now
//   unchanged, absent              another value           the store's, written to lpoptions
//
// Without a sync state every field counts as changed on the lpoptions side. So the later change
// wins whichever side it was made on, and lp, a print dialog and tarken print the same ticket.
//
// A command that changes the record, or finds the sides out of step, publishes the user's own
// options (printer_opening.h) so that no change is lost on either side:
//
//   1. under the lock of the options file (lpoptions_file.h), the file is read again, and merged
//      field by field (MergeForPublication): a field that lpoptions changed since the command read
//      it keeps lpoptions' value, and the record takes it, unless the command changed that field
//      too, when the command's value, written last, wins;
//   2. the new file is written and synced beside the old one;
//   3. the store commits the record with the sync state saying what the file holds now;
//   4. the file is read once more and, if lpoptions changed it meanwhile, steps 1 to 4 run again
//      (the store's further commits carry only what lpoptions changed); then the new file is
//      renamed into place;
//   5. the store commits the sync state saying what the file holds after the rename.
//
// A kill at any moment leaves the old state or the new one on both sides: before step 3 nothing
// changed (a file from step 2 is waste that the next change removes); between 3 and 5 the next
// command's synchronisation finds the file unchanged against the sync state (the rename did not
// happen: the store's values stand, and are published) or changed to exactly the store's values
// (it did: nothing to do). A failed write (a full disk, a read-only home) fails the command with
// the cause: before step 3 the store's transaction is dropped; after it, the record is put back as
// it was before the command's change, so neither side changes.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "options/option_model.h"
#include "printers/queue_options.h"

namespace tarken::printers {

// The state of the last synchronisation of a queue's record. Kept in the store as lines
// "own KEYWORD=VALUE" and "default KEYWORD=VALUE", a backslash and a line end in a value escaped
// as "\\" and "\n".
struct SyncState {
  OptionValues own;
  OptionValues defaults;
};
std::string EncodeSyncState(const SyncState& state);
SyncState DecodeSyncState(const std::string& text);

// The record in step (above). `own` are the user's own options of the travelling fields as the
// file holds them now; `last` nothing before the first synchronisation.
options::JobOptions InStep(const options::OptionModel& option_model, const options::JobOptions& stored,
                           const options::JobOptions& defaults, const OptionValues& own,
                           const std::optional<SyncState>& last, const std::string& queue);

struct Publication {
  OptionValues own;                // what the file is to hold
  std::vector<std::string> taken;  // the options that keep lpoptions' newer value
};

// Step 1 above for each of `names`: `read` is what the file held when the command read it,
// `intended` what the command means it to hold, `now` what it holds now.
Publication MergeForPublication(const std::set<std::string>& names, const OptionValues& read,
                                const OptionValues& intended, const OptionValues& now);

}  // namespace tarken::printers
