// SPDX-License-Identifier: Apache-2.0
#include "host/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/secret_memory.h"
#include "host/store_file.h"
#include "host/store_record_check.h"

namespace tarken::host {

namespace {

// The layout versions (store_record_check.h): 1 keeps the values as they are; 2 adds a check of
// each printer's values (value_checks), so that content damage that leaves the file's structure
// sound (an overwritten value) is refused instead of printed; 3 makes the check cover the printer's
// record too, so that an overwritten model name is refused instead of opening the printer as
// another model. A store of an older layout still opens: its entries are read with its own checks
// until it is opened writable, which brings it to layout 3 in one transaction. A program that knows
// only an older layout refuses a store of a newer one as a layout it does not know.
constexpr int kRetryMilliseconds = 5;

// Keys are kept per printer; a printer's record sits beside its keys. store_format names the layout
// of the tables, so that a later layout can recognise and convert this one.
constexpr const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS store_format (version INTEGER NOT NULL);"
    "INSERT INTO store_format (version) SELECT 3 WHERE NOT EXISTS (SELECT 1 FROM store_format);"
    "CREATE TABLE IF NOT EXISTS printers ("
    "  name TEXT PRIMARY KEY NOT NULL, model_name TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS settings ("
    "  printer TEXT NOT NULL, key INTEGER NOT NULL, value INTEGER NOT NULL,"
    "  PRIMARY KEY (printer, key)) WITHOUT ROWID;";

// Added to the layout later: a store made before it gains the table when it is opened.
constexpr const char* kCreateRegistryTable =
    "CREATE TABLE IF NOT EXISTS registry_texts ("
    "  printer TEXT NOT NULL, path TEXT NOT NULL, name TEXT NOT NULL, text TEXT NOT NULL,"
    "  PRIMARY KEY (printer, path, name)) WITHOUT ROWID;";

// Added with layout 2: for each printer's entry, its check (store_record_check.h).
constexpr const char* kCreateValueChecks =
    "CREATE TABLE IF NOT EXISTS value_checks ("
    "  printer TEXT PRIMARY KEY NOT NULL, checksum INTEGER NOT NULL) WITHOUT ROWID;";
// Added with layout 2 as well: per queue printer, what the user's own options for the queue and the queue's
// defaults were when tarken last brought the two sides in step (printers/options_sync.h).
constexpr const char* kCreateQueueSyncTable =
    "CREATE TABLE IF NOT EXISTS queue_sync ("
    "  printer TEXT PRIMARY KEY NOT NULL, state TEXT NOT NULL) WITHOUT ROWID;";

// The local printer that the user made the default, in a table of at most one row.
constexpr const char* kCreateDefaultPrinterTable =
    "CREATE TABLE IF NOT EXISTS default_printer ("
    "  only INTEGER PRIMARY KEY CHECK (only = 1), name TEXT NOT NULL);";

constexpr const char* kDamaged = "the file is damaged";
// What the whole-file check reports at most.
constexpr int kMostFindings = 100;

// SQLite's whole-file check: every page of the file walked once, each b-tree's structure and
// order, every page used once; `thorough` adds the comparison of each table's content with its keys
// (SQLite's integrity check in place of its quick check). It costs time in proportion to the file,
// so it runs only where there is reason to: when SQLite has met damage, after an unclean end, and
// when asked for. The findings, at most `most`, one each ("Page 5: btreeInitPage() returns error
// code 11"); empty when the file is sound. Only reads; what stops the check itself is a finding of
// its own.
std::vector<std::string> WholeFileFindings(sqlite3* database, bool thorough, int most) {
  const std::string sql =
      std::string("PRAGMA ") + (thorough ? "integrity_check(" : "quick_check(") + std::to_string(most) + ")";
  sqlite3_stmt* check = nullptr;
  std::vector<std::string> findings;
  int result = sqlite3_prepare_v2(database, sql.c_str(), -1, &check, nullptr);
  if (result == SQLITE_OK) result = SQLITE_ROW;
  while (result == SQLITE_ROW && (result = sqlite3_step(check)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string_view verdict = text == nullptr ? "" : text;
    if (verdict == "ok") continue;
    // The first finding comes under a heading that names the database, which is always the store.
    constexpr std::string_view kHeading = "*** in database main ***\n";
    if (verdict.starts_with(kHeading)) verdict.remove_prefix(kHeading.size());
    findings.emplace_back(verdict);
  }
  if (result != SQLITE_DONE) findings.emplace_back(sqlite3_errmsg(database));
  sqlite3_finalize(check);
  return findings;
}

// "the file is damaged (FINDING)", the check's first finding, or SQLite's own words when the
// check finds nothing more.
std::string DamageOf(sqlite3* database, const std::string& sqlite_words) {
  const std::vector<std::string> findings = WholeFileFindings(database, false, 1);
  return std::string(kDamaged) + " (" + (findings.empty() ? sqlite_words : findings.front()) + ")";
}

[[noreturn]] void Fail(sqlite3* database, const std::string& path) {
  const int code = sqlite3_errcode(database) & 0xFF;
  if (code == SQLITE_CORRUPT) throw StoreError(path, DamageOf(database, sqlite3_errmsg(database)));
  if (code == SQLITE_READONLY) {
    throw StoreError(path, std::string("the store may only be read, not changed (") + sqlite3_errmsg(database) + ")");
  }
  // SQLite's words for a failed read or write do not say why; the system's do ("No space left on
  // device").
  const int system_error = sqlite3_system_errno(database);
  if ((code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN) && system_error != 0) {
    throw StoreError(path, std::string(sqlite3_errmsg(database)) + " (" + std::strerror(system_error) + ")");
  }
  throw StoreError(path, sqlite3_errmsg(database));
}

void Execute(sqlite3* database, const std::string& path, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(database, path);
}

// A statement run once and finalised, or one of the store's kept statements, borrowed for one run
// and reset for the next.
class Statement {
 public:
  Statement(sqlite3* database, const std::string& path, const char* sql)
      : database_(database), path_(path), owned_(true) {
    if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail(database_, path_);
  }
  Statement(sqlite3* database, const std::string& path, sqlite3_stmt* kept)
      : database_(database), path_(path), statement_(kept), owned_(false) {}
  ~Statement() {
    if (owned_) {
      sqlite3_finalize(statement_);
      return;
    }
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int index, int64_t number) {
    Check(sqlite3_bind_int64(statement_, index, number));
    return *this;
  }

  // Runs to the next row; false when there is none.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(database_, path_);
    return false;
  }
  // Runs a statement that returns no rows, leaving it ready to run again with new values.
  void Run() {
    while (Step()) {
    }
    sqlite3_reset(statement_);
  }

  int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(statement_, column));
  }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) Fail(database_, path_);
  }

  sqlite3* database_;
  const std::string& path_;
  sqlite3_stmt* statement_ = nullptr;
  bool owned_;
};

// kOlderTables: a store of ours made before a table was added to the layout.
enum class StoreContents { kNothing, kOlderTables, kOurTables };

// Only reads: a file that is not a database, or a database of some other program, is refused
// before anything is written to it. `layout` is the store's layout version.
StoreContents Inspect(sqlite3* database, const std::string& path, int64_t& layout) {
  Statement tables(database, path,
                   "SELECT count(*), total(name = 'store_format'),"
                   " total(name IN ('registry_texts', 'value_checks', 'queue_sync', 'default_printer'))"
                   " FROM sqlite_master WHERE type = 'table'");
  tables.Step();
  if (tables.Integer(0) == 0) {
    layout = kRecordCheckedLayout;  // the layout a new store is made in
    return StoreContents::kNothing;
  }
  if (tables.Integer(1) == 0) throw StoreError(path, "the database is not a settings store");
  Statement version(database, path, "SELECT version FROM store_format");
  if (!version.Step() || version.Integer(0) < kUncheckedLayout || version.Integer(0) > kRecordCheckedLayout) {
    throw StoreError(path, "the settings store has a layout this program does not know");
  }
  layout = version.Integer(0);
  // Each table that a later layout added is made where it is missing.
  constexpr int64_t kAddedTables = 4;
  return tables.Integer(2) != kAddedTables || layout != kRecordCheckedLayout ? StoreContents::kOlderTables
                                                                             : StoreContents::kOurTables;
}

// The write-ahead log lets readers go on while another process commits, and a commit cut short by
// a crash is simply not there when the store is opened next. Switching a new file over needs it to
// itself for a moment, and SQLite does not wait for that as it waits for a lock, so this waits for
// the same busy timeout. A file already in the log's mode switches at once.
void UseWriteAheadLog(sqlite3* database, const std::string& path, std::chrono::milliseconds busy_timeout) {
  const auto give_up = std::chrono::steady_clock::now() + busy_timeout;
  for (;;) {
    const int result = sqlite3_exec(database, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    if (result != SQLITE_BUSY || std::chrono::steady_clock::now() >= give_up) Fail(database, path);
    sqlite3_sleep(kRetryMilliseconds);
  }
}

// "file:" and the path, every byte but the plain ones written as %XX.
std::string FileUri(const std::string& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

bool MayRead(const std::string& file) { return ::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0; }

// A store that may only be read, opened without writing anything or making anything beside it. Its
// write-ahead log (-wal) and the log's index (-shm) are what let readers share the file with a
// writer: when both are there and readable, the store is read through them, and sees what its
// owner commits meanwhile. Otherwise, while the log is missing or empty, the file itself holds every
// commit and is read as a file that does not change (another user's store whose log files are
// theirs alone, a store copied without them, a read-only mount). Commits that wait in a log which
// cannot be shared cannot be read: such a store is refused with the cause.
int OpenReadOnly(const std::string& path, const std::string& file, sqlite3*& database) {
  const std::string log = file + "-wal";
  const std::string index = file + "-shm";
  if (MayRead(log) && MayRead(index)) {
    return sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
  }
  std::error_code missing;
  const std::uintmax_t log_size = std::filesystem::file_size(log, missing);
  if (!missing && log_size > 0) {
    throw StoreError(path, "its latest changes wait in " + log + " and " + index +
                               ", which this user may not read, and the store may not be written");
  }
  return sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                         nullptr);
}

// SQLite tells, through its log, when a connection finds commits in the write-ahead log that no
// connection had yet taken into the file: what the last process to write leaves behind when it
// ends without closing the store (killed, or the machine stopped), since a close empties the log.
// Its log is the process's, set once before SQLite starts; where another part of the process
// started SQLite first, an unclean end goes untold.
thread_local bool found_unfinished_log = false;

void NoteLogMessage(void*, int code, const char*) {
  if (code == SQLITE_NOTICE_RECOVER_WAL) found_unfinished_log = true;
}

void ListenForUnfinishedLogs() {
  static const bool listening = sqlite3_config(SQLITE_CONFIG_LOG, NoteLogMessage, nullptr) == SQLITE_OK;
  static_cast<void>(listening);
}

// After an unclean end, the whole file is checked before it is used.
void CheckAfterUncleanEnd(sqlite3* database, const std::string& path) {
  if (!found_unfinished_log) return;
  found_unfinished_log = false;
  const std::vector<std::string> findings = WholeFileFindings(database, false, 1);
  if (!findings.empty()) throw StoreError(path, std::string(kDamaged) + " (" + findings.front() + ")");
}

// Every printer's entry and check as they stand, by printer; read in one statement.
struct CheckedEntry {
  PrinterValues entry;
  std::optional<int64_t> check;
};
std::map<std::string, CheckedEntry> AllEntries(sqlite3* database, const std::string& path, bool checked) {
  Statement read(database, path,
                 checked ? "SELECT 0, name, 0, model_name FROM printers"
                           " UNION ALL SELECT 1, printer, key, value FROM settings"
                           " UNION ALL SELECT 2, printer, checksum, NULL FROM value_checks"
                         : "SELECT 0, name, 0, model_name FROM printers"
                           " UNION ALL SELECT 1, printer, key, value FROM settings");
  std::map<std::string, CheckedEntry> entries;
  while (read.Step()) {
    CheckedEntry& entry = entries[read.Text(1)];
    switch (read.Integer(0)) {
      case 0:
        entry.entry.model_name = read.Text(3);
        break;
      case 1:
        entry.entry.values.emplace(static_cast<uint16_t>(read.Integer(2)), static_cast<uint32_t>(read.Integer(3)));
        break;
      default:
        entry.check = read.Integer(2);
        break;
    }
  }
  return entries;
}

// Makes the tables of a new file, or adds those that an older layout lacks, in one transaction. A
// store of an older layout gets this layout's check of each printer's entry as it stands, where the
// older check holds; an entry whose older check fails keeps it, and this layout's check (which
// covers more) does not match it either, so the damage stays found.
void CreateTables(SettingsStore& store, sqlite3* database, const std::string& path, int64_t layout) {
  WriteTransaction transaction(store);
  Execute(database, path, kCreateTables);
  Execute(database, path, kCreateRegistryTable);
  Execute(database, path, kCreateValueChecks);
  if (layout != kRecordCheckedLayout) {
    Statement write(database, path, "INSERT OR REPLACE INTO value_checks (printer, checksum) VALUES (?1, ?2)");
    for (const auto& [printer, read] : AllEntries(database, path, layout != kUncheckedLayout)) {
      if (!RecordIntact(layout, printer, read.entry, read.check)) continue;
      write.Bind(1, printer).Bind(2, RecordCheck(kRecordCheckedLayout, printer, read.entry)).Run();
    }
    Execute(database, path, "UPDATE store_format SET version = 3");
  }
  Execute(database, path, kCreateQueueSyncTable);
  Execute(database, path, kCreateDefaultPrinterTable);
  transaction.Commit();
}

std::string DamagedEntry(const std::string& printer) {
  return "the settings of printer '" + printer + "' do not match their check";
}

}  // namespace

SettingsStore::SettingsStore(std::string path, sqlite3* database) : path_(std::move(path)), database_(database) {}

SettingsStore::~SettingsStore() {
  sqlite3_finalize(read_values_);
  sqlite3_close_v2(database_);
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path, std::chrono::milliseconds busy_timeout) {
  // The store holds the job password: from here on, no core file or other process shows it.
  KeepProcessMemoryPrivate();
  ListenForUnfinishedLogs();
  const bool writable = PrepareStoreFile(path);
  // An absolute path keeps names such as ":memory:" from meaning anything special to SQLite.
  const std::string file = std::filesystem::absolute(path).string();
  sqlite3* database = nullptr;
  const int opened = writable ? sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr)
                              : OpenReadOnly(path, file, database);
  std::unique_ptr<SettingsStore> store(new SettingsStore(path, database));
  if (database == nullptr) throw StoreError(path, sqlite3_errstr(opened));
  if (opened != SQLITE_OK) Fail(database, path);
  sqlite3_busy_timeout(database, static_cast<int>(busy_timeout.count()));
  // The log's index stays beside the store when it closes, so that its room on the disk stays the
  // store's and the next reader finds it there: a store on a full disk can still be read. The log
  // itself is emptied at the close, once all it held is in the file, so that an empty log tells a
  // clean end.
  int persist = 1;
  sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  Execute(database, path, "PRAGMA journal_size_limit = 0");

  // The first read of the file finds out whether its last writer ended without closing it.
  found_unfinished_log = false;
  const StoreContents contents = Inspect(database, path, store->layout_);
  if (!writable && contents == StoreContents::kNothing) {
    throw StoreError(path, "the file holds no settings store yet, and it may not be written");
  }
  CheckAfterUncleanEnd(database, path);
  // A read-only store keeps the journal mode it has: it is read as it stands.
  if (writable) UseWriteAheadLog(database, path, busy_timeout);
  // A commit that has returned is on the disk, also when the power fails right after it.
  Execute(database, path, "PRAGMA synchronous = FULL");
  if (!writable || contents == StoreContents::kOurTables) return store;
  try {
    CreateTables(*store, database, path, store->layout_);
    store->layout_ = kRecordCheckedLayout;
  } catch (const StoreError& error) {
    // A store of an older layout on a full disk is still read, with the checks it has, as it was;
    // it is not written in a layout that is no longer its own, and the next open that can write
    // brings it to the current layout.
    if (store->layout_ == kRecordCheckedLayout) throw;
    const std::string what = error.what();
    store->upgrade_failure_ = what.starts_with(path + ": ") ? what.substr(path.size() + 2) : what;
  }
  return store;
}

bool SettingsStore::read_only() const {
  return upgrade_failure_.has_value() || sqlite3_db_readonly(database_, "main") == 1;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  ListenForUnfinishedLogs();
  sqlite3* database = nullptr;
  const int opened = sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
  std::unique_ptr<SettingsStore> store(new SettingsStore(":memory:", database));
  if (database == nullptr) throw StoreError(store->path(), sqlite3_errstr(opened));
  if (opened != SQLITE_OK) Fail(database, store->path());
  CreateTables(*store, database, store->path(), kRecordCheckedLayout);
  store->layout_ = kRecordCheckedLayout;
  return store;
}

PrinterValues SettingsStore::ReadValues(const std::string& printer) {
  // One statement is one snapshot of the store: the record, the values and their check come from
  // one commit.
  const bool checked = layout_ != kUncheckedLayout;
  if (read_values_ == nullptr &&
      sqlite3_prepare_v3(database_,
                         checked ? "SELECT 0, 0, model_name FROM printers WHERE name = ?1"
                                   " UNION ALL SELECT 1, key, value FROM settings WHERE printer = ?1"
                                   " UNION ALL SELECT 2, checksum, NULL FROM value_checks WHERE printer = ?1"
                                 : "SELECT 0, 0, model_name FROM printers WHERE name = ?1"
                                   " UNION ALL SELECT 1, key, value FROM settings WHERE printer = ?1",
                         -1, SQLITE_PREPARE_PERSISTENT, &read_values_, nullptr) != SQLITE_OK) {
    Fail(database_, path_);
  }
  Statement read(database_, path_, read_values_);
  read.Bind(1, printer);
  PrinterValues read_values;
  std::optional<int64_t> check;
  while (read.Step()) {
    switch (read.Integer(0)) {
      case 0:
        read_values.model_name = read.Text(2);
        break;
      case 1:
        read_values.values.emplace_hint(read_values.values.end(), static_cast<uint16_t>(read.Integer(1)),
                                        static_cast<uint32_t>(read.Integer(2)));
        break;
      default:
        check = read.Integer(1);
        break;
    }
  }
  if (!RecordIntact(layout_, printer, read_values, check)) {
    throw StoreError(path_, std::string(kDamaged) + " (" + DamagedEntry(printer) + ")");
  }
  return read_values;
}

void SettingsStore::WriteCheck(const std::string& printer, const PrinterValues& entry) {
  // Only a store of the current layout is written (WriteTransaction).
  assert(layout_ == kRecordCheckedLayout);
  Statement(database_, path_, "INSERT OR REPLACE INTO value_checks (printer, checksum) VALUES (?1, ?2)")
      .Bind(1, printer)
      .Bind(2, RecordCheck(layout_, printer, entry))
      .Run();
}

void SettingsStore::Commit(const std::string& printer, const StoredValues& values) {
  if (values.empty()) return;
  WriteTransaction transaction(*this);
  // The entry kept beside the new values is checked (ReadValues) before the new check covers it,
  // so that a commit never makes damage look sound.
  PrinterValues whole = ReadValues(printer);
  {
    Statement write(database_, path_, "INSERT OR REPLACE INTO settings (printer, key, value) VALUES (?1, ?2, ?3)");
    write.Bind(1, printer);
    for (const auto& [key, value] : values) write.Bind(2, key).Bind(3, value).Run();
  }
  for (const auto& [key, value] : values) whole.values[key] = value;
  WriteCheck(printer, whole);
  transaction.Commit();
}

void SettingsStore::ForgetPrinter(const std::string& printer) {
  WriteTransaction transaction(*this);
  Statement(database_, path_, "DELETE FROM settings WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM printers WHERE name = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM registry_texts WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM value_checks WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM queue_sync WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM default_printer WHERE name = ?1").Bind(1, printer).Run();
  transaction.Commit();
}

std::optional<PrinterRecord> SettingsStore::FindPrinter(const std::string& name) {
  Statement find(database_, path_, "SELECT model_name FROM printers WHERE name = ?1");
  find.Bind(1, name);
  if (!find.Step()) return std::nullopt;
  return PrinterRecord{name, find.Text(0)};
}

void SettingsStore::AddPrinter(const PrinterRecord& record) {
  WriteTransaction transaction(*this);
  // As for a commit: the entry is checked before the new check covers the new record.
  PrinterValues entry = ReadValues(record.name);
  Statement(database_, path_, "INSERT OR REPLACE INTO printers (name, model_name) VALUES (?1, ?2)")
      .Bind(1, record.name)
      .Bind(2, record.model_name)
      .Run();
  entry.model_name = record.model_name;
  WriteCheck(record.name, entry);
  transaction.Commit();
}

std::vector<PrinterRecord> SettingsStore::Printers() {
  Statement read(database_, path_, "SELECT name, model_name FROM printers ORDER BY name");
  std::vector<PrinterRecord> printers;
  while (read.Step()) printers.push_back({read.Text(0), read.Text(1)});
  return printers;
}

std::vector<RegistryText> SettingsStore::RegistryTexts(const std::string& printer) {
  Statement read(database_, path_,
                 "SELECT path, name, text FROM registry_texts WHERE printer = ?1 ORDER BY path, name");
  read.Bind(1, printer);
  std::vector<RegistryText> texts;
  while (read.Step()) texts.push_back({read.Text(0), read.Text(1), read.Text(2)});
  return texts;
}

void SettingsStore::SetRegistryTexts(const std::string& printer, const std::vector<RegistryText>& texts) {
  if (texts.empty()) return;
  WriteTransaction transaction(*this);
  {
    Statement write(database_, path_,
                    "INSERT OR REPLACE INTO registry_texts (printer, path, name, text) VALUES (?1, ?2, ?3, ?4)");
    write.Bind(1, printer);
    for (const RegistryText& text : texts) write.Bind(2, text.path).Bind(3, text.name).Bind(4, text.text).Run();
  }
  transaction.Commit();
}

std::optional<std::string> SettingsStore::QueueSyncState(const std::string& printer) {
  Statement read(database_, path_, "SELECT state FROM queue_sync WHERE printer = ?1");
  read.Bind(1, printer);
  if (!read.Step()) return std::nullopt;
  return read.Text(0);
}

void SettingsStore::SetQueueSyncState(const std::string& printer, const std::string& state) {
  WriteTransaction transaction(*this);
  Statement(database_, path_, "INSERT OR REPLACE INTO queue_sync (printer, state) VALUES (?1, ?2)")
      .Bind(1, printer)
      .Bind(2, state)
      .Run();
  transaction.Commit();
}

std::optional<std::string> SettingsStore::DefaultLocalPrinter() {
  Statement read(database_, path_, "SELECT name FROM default_printer");
  if (!read.Step()) return std::nullopt;
  return read.Text(0);
}

void SettingsStore::SetDefaultLocalPrinter(const std::string& name) {
  WriteTransaction transaction(*this);
  Statement(database_, path_, "INSERT OR REPLACE INTO default_printer (only, name) VALUES (1, ?1)").Bind(1, name).Run();
  transaction.Commit();
}

std::vector<std::string> SettingsStore::FindDamage() {
  std::vector<std::string> findings = WholeFileFindings(database_, true, kMostFindings);
  try {
    for (const auto& [printer, read] : AllEntries(database_, path_, layout_ != kUncheckedLayout)) {
      if (!RecordIntact(layout_, printer, read.entry, read.check)) findings.push_back(DamagedEntry(printer));
    }
  } catch (const StoreError& error) {
    // Damage that keeps the entries from being read is among the findings already.
    if (findings.empty()) throw;
  }
  return findings;
}

// The outermost level takes the write lock before anything is read; inner levels are savepoints,
// so that an inner failure undoes only its own writes and leaves the outer transaction open.
WriteTransaction::WriteTransaction(SettingsStore& store) : store_(store), outermost_(store.transaction_depth_ == 0) {
  if (store_.upgrade_failure_) {
    throw StoreError(store_.path_,
                     "the store may only be read until it is brought to this program's layout, which failed (" +
                         *store_.upgrade_failure_ + ")");
  }
  Execute(store_.database_, store_.path_, outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT level");
  ++store_.transaction_depth_;
  if (outermost_) ++store_.epoch_;
}

WriteTransaction::~WriteTransaction() {
  if (!open_) return;
  sqlite3_exec(store_.database_, outermost_ ? "ROLLBACK" : "ROLLBACK TO level; RELEASE level", nullptr, nullptr,
               nullptr);
  End();
}

void WriteTransaction::Commit() {
  assert(open_);
  Execute(store_.database_, store_.path_, outermost_ ? "COMMIT" : "RELEASE level");
  End();
}

void WriteTransaction::End() {
  open_ = false;
  --store_.transaction_depth_;
  if (outermost_) ++store_.epoch_;
}

}  // namespace tarken::host
