// SPDX-License-Identifier: Apache-2.0
// The host's settings store: one SQLite database file holding, per printer, the committed 32-bit
// values of the plug-in's keys, the printer's record and the registry texts installed for it.
// Several processes may use one store at once.
//
// Reads: ReadValues reads a printer's record and all of its values in one statement, so it sees one
// commit whole (never part of one, never a mix of two), also while other processes commit, and a
// printer removed or installed again meanwhile is seen either before or after, never half-way.
//
// Writes: each write operation is one transaction; inside a WriteTransaction it is part of that
// transaction instead, and only the transaction's Commit makes the lot visible to others:
//
//   idle --WriteTransaction-->  writing (the write lock is held: BEGIN IMMEDIATE, waiting up to the
//                                        busy timeout for another process's transaction to end)
//   writing --WriteTransaction--> writing, one level deeper (a savepoint inside the open transaction)
//   writing --Commit of the outermost-->  idle   every write of the transaction is stored
//   writing --end without Commit-->       the writes since that level began are undone; at the
//                                         outermost level nothing of the transaction is stored
//
// A command that reads and then writes takes its WriteTransaction before it reads, so that no other
// writer can come between its read and its write: concurrent commands serialise and none is lost.
// A commit cut short by a crash is simply not there when the store is opened next.
//
// Every operation that fails throws StoreError, which names the store's file and the cause; a failed
// write has changed nothing. Opening the store and every operation on one printer cost the same
// however many printers it holds; Printers() and FindDamage read them all.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/store_error.h"
#include "platform/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tarken::host {

// How long an operation waits for another process's write to finish before it gives up.
inline constexpr std::chrono::milliseconds kStoreBusyTimeout{5000};

struct PrinterRecord {
  std::string name;
  std::string model_name;
};

// A text value of the platform's registry that the host keeps for a printer: the key's path under
// HKEY_LOCAL_MACHINE and the value's name.
struct RegistryText {
  std::string path;
  std::string name;
  std::string text;

  bool operator==(const RegistryText&) const = default;
};

// A printer's committed values by key.
using StoredValues = std::map<uint16_t, uint32_t>;

// What one read sees of a printer: its record's model name (nothing when the printer has no
// record) and its committed values.
struct PrinterValues {
  std::optional<std::string> model_name;
  StoredValues values;
};

class TARKEN_API SettingsStore {
 public:
  // Opens the store, creating its folders (0700) and its file (0600) when they are missing and the
  // tables when the file is new. An existing file is written only once it is known to be a store
  // of ours or an empty database: anything else is refused and left as it was. A store, a folder
  // on its way or one of the files SQLite keeps beside it that another user planted in a shared
  // sticky folder is refused (store_file.h). Opening writes nothing to a store that has its tables,
  // so a store on a full disk can still be read; a store of an older layout gets this layout's
  // checks at the first open that may write (and is read with the checks it has where it may not:
  // then every write throws StoreError). A store that the process may only read (mode 0400,
  // another user's file, a read-only folder or mount) opens for reading without writing anything
  // or making any file beside it: every read works, and every write throws StoreError.
  //
  // Opening costs the same whatever the store holds: the file is not walked. SQLite refuses a file
  // shorter than its header says as damaged at once; the whole file is checked (FindDamage's walk)
  // when SQLite meets damage, to name it, and at the first open after its last writer ended
  // without closing it (killed, or the machine stopped), which refuses a damaged file.
  //
  // Each printer's entry (its record's model name and its values) carries a check
  // (store_record_check.h), written in the same transaction as they are: a value or model name
  // changed, lost or added by damage that left the file's pages sound is refused by every read as
  // damage ("the file is damaged (the settings of printer 'P' do not match their check)"), and no
  // write covers it with a new check.
  //
  // The process holds the job password from here on, so opening a store also makes it keep its
  // memory private (secret_memory.h).
  static std::unique_ptr<SettingsStore> Open(const std::string& path,
                                             std::chrono::milliseconds busy_timeout = kStoreBusyTimeout);
  // A store of this process alone, in memory, with no file: it starts empty and is gone when
  // closed. Its path() is ":memory:", which names no folder.
  static std::unique_ptr<SettingsStore> OpenInMemory();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& path() const { return path_; }
  // Whether the store was opened for reading only (its file is write-protected, or it could not be
  // brought to this layout): every write fails.
  bool read_only() const;

  // The whole-file check, which `tarken store check` runs: SQLite's integrity check of every page
  // (at most 100 findings), then every printer's entry against its check. What is damaged, one
  // finding each ("the settings of printer 'P' do not match their check"); empty when the store
  // is sound. Reads the whole file: its cost grows with the store. Throws StoreError.
  std::vector<std::string> FindDamage();

  // The printer's record and every value committed for it, read in one statement; the values
  // are empty when none was written.
  PrinterValues ReadValues(const std::string& printer);
  // Writes all the values: afterwards every one of them is stored, or (when it throws) none of them.
  void Commit(const std::string& printer, const StoredValues& values);
  // Removes the printer's values, its record, its registry texts and its queue sync state; a
  // default local printer of that name is the default no more.
  void ForgetPrinter(const std::string& printer);

  // The printer's record, nothing when the printer was never added.
  std::optional<PrinterRecord> FindPrinter(const std::string& name);
  // Stores the record, replacing an earlier record of the same name, with the check of the
  // printer's entry. Throws StoreError when the entry it replaces is damaged.
  void AddPrinter(const PrinterRecord& record);
  // Every printer's record, in the order of their names.
  std::vector<PrinterRecord> Printers();

  // The registry texts kept for the printer, in the order of path and name; forgotten with it.
  std::vector<RegistryText> RegistryTexts(const std::string& printer);
  // Stores the texts, replacing earlier ones of the same path and name.
  void SetRegistryTexts(const std::string& printer, const std::vector<RegistryText>& texts);

  // For a printer that is a queue of the print service: the state of the last synchronisation of
  // its record with the user's own options for the queue, as the printers layer wrote it (an
  // opaque text here; a printer that has one is a queue the store remembers); nothing when there
  // was none. Forgotten with the printer.
  std::optional<std::string> QueueSyncState(const std::string& printer);
  void SetQueueSyncState(const std::string& printer, const std::string& state);

  // The local printer that the user made the default (`tarken printers default`); nothing when
  // there is none. Forgotten with the printer.
  std::optional<std::string> DefaultLocalPrinter();
  void SetDefaultLocalPrinter(const std::string& name);

  // Counts the outermost write transactions begun and ended, so that what was read before one
  // began, or inside one that has ended, is known to be out of date (printer_settings.h).
  uint64_t epoch() const { return epoch_; }

 private:
  friend class WriteTransaction;

  SettingsStore(std::string path, sqlite3* database);
  // Writes the check of the printer's entry.
  void WriteCheck(const std::string& printer, const PrinterValues& entry);

  std::string path_;
  sqlite3* database_;
  // Kept prepared for the store's life: every reader of the record runs it.
  sqlite3_stmt* read_values_ = nullptr;
  // The layout version (store_record_check.h): what each printer's check covers.
  int64_t layout_ = 0;
  // Why an older layout could not be brought to this one; then the store is only read.
  std::optional<std::string> upgrade_failure_;
  int transaction_depth_ = 0;
  uint64_t epoch_ = 0;
};

// One level of write transaction on the store (see the diagram above). Throws StoreError when the
// write lock cannot be had within the busy timeout; ending without Commit undoes this level's writes.
class TARKEN_API WriteTransaction {
 public:
  explicit WriteTransaction(SettingsStore& store);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // Keeps this level's writes; at the outermost level, stores them. Throws StoreError, and then the
  // transaction is still open, to be undone when it ends.
  void Commit();

 private:
  void End();

  SettingsStore& store_;
  bool outermost_;
  bool open_ = true;
};

}  // namespace tarken::host
