#include "host/settings_store.h"

#include <sqlite3.h>

#include <cassert>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "host/store_file.h"

namespace tarken::host {

namespace {

// The layout version that kCreateTables writes.
constexpr int64_t kStoreFormat = 1;
constexpr int kRetryMilliseconds = 5;

// Keys are kept per printer; a printer's record sits beside its keys. store_format names the layout
// of the tables, so that a later layout can recognise and convert this one.
constexpr const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS store_format (version INTEGER NOT NULL);"
    "INSERT INTO store_format (version) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM store_format);"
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

// Added later too: per queue printer, what the user's own options for the queue and the queue's
// defaults were when tarken last brought the two sides in step (cli/queue_printers.h).
constexpr const char* kCreateQueueSyncTable =
    "CREATE TABLE IF NOT EXISTS queue_sync ("
    "  printer TEXT PRIMARY KEY NOT NULL, state TEXT NOT NULL) WITHOUT ROWID;";

// The local printer that the user made the default, in a table of at most one row.
constexpr const char* kCreateDefaultPrinterTable =
    "CREATE TABLE IF NOT EXISTS default_printer ("
    "  only INTEGER PRIMARY KEY CHECK (only = 1), name TEXT NOT NULL);";

constexpr const char* kDamaged = "the file is damaged";

[[noreturn]] void Fail(sqlite3* database, const std::string& path) {
  const int code = sqlite3_errcode(database) & 0xFF;
  if (code == SQLITE_CORRUPT) {
    throw StoreError(path, std::string(kDamaged) + " (" + sqlite3_errmsg(database) + ")");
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
// before anything is written to it.
StoreContents Inspect(sqlite3* database, const std::string& path) {
  Statement tables(database, path,
                   "SELECT count(*), total(name = 'store_format'), total(name = 'registry_texts')"
                   " FROM sqlite_master WHERE type = 'table'");
  tables.Step();
  if (tables.Integer(0) == 0) return StoreContents::kNothing;
  if (tables.Integer(1) == 0) throw StoreError(path, "the database is not a settings store");
  Statement format(database, path, "SELECT version FROM store_format");
  if (!format.Step() || format.Integer(0) != kStoreFormat) {
    throw StoreError(path, "the settings store has a layout this program does not know");
  }
  return tables.Integer(2) == 0 ? StoreContents::kOlderTables : StoreContents::kOurTables;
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

// Every page of the file is walked once: a truncated or overwritten store fails here, at open,
// rather than part-way through a command. The check only reads.
void CheckIntact(sqlite3* database, const std::string& path) {
  Statement check(database, path, "PRAGMA quick_check(1)");
  if (!check.Step()) Fail(database, path);
  if (const std::string verdict = check.Text(0); verdict != "ok") {
    throw StoreError(path, std::string(kDamaged) + " (" + verdict + ")");
  }
}

// Makes the tables of a new file, or adds those that an older layout lacks, in one transaction.
void CreateTables(SettingsStore& store, sqlite3* database, const std::string& path) {
  WriteTransaction transaction(store);
  Execute(database, path, kCreateTables);
  Execute(database, path, kCreateRegistryTable);
  Execute(database, path, kCreateQueueSyncTable);
  Execute(database, path, kCreateDefaultPrinterTable);
  transaction.Commit();
}

}  // namespace

SettingsStore::SettingsStore(std::string path, sqlite3* database)
    : path_(std::move(path)), database_(database) {}

SettingsStore::~SettingsStore() {
  sqlite3_finalize(read_values_);
  sqlite3_close_v2(database_);
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path,
                                                   std::chrono::milliseconds busy_timeout) {
  PrepareStoreFile(path);
  // An absolute path keeps names such as ":memory:" from meaning anything special to SQLite.
  const std::string file = std::filesystem::absolute(path).string();
  sqlite3* database = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<SettingsStore> store(new SettingsStore(path, database));
  if (database == nullptr) throw StoreError(path, sqlite3_errstr(opened));
  if (opened != SQLITE_OK) Fail(database, path);
  sqlite3_busy_timeout(database, static_cast<int>(busy_timeout.count()));
  // The log's index stays beside the store when it closes, so that its room on the disk stays the
  // store's and the next reader finds it there: a store on a full disk can still be read. The log
  // itself is emptied at the close, once all it held is in the file, so that the check at the next
  // open sees the file's own pages.
  int persist = 1;
  sqlite3_file_control(database, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  Execute(database, path, "PRAGMA journal_size_limit = 0");

  const StoreContents contents = Inspect(database, path);
  UseWriteAheadLog(database, path, busy_timeout);
  if (contents != StoreContents::kNothing) CheckIntact(database, path);
  // A commit that has returned is on the disk, also when the power fails right after it.
  Execute(database, path, "PRAGMA synchronous = FULL");
  if (contents != StoreContents::kOurTables) CreateTables(*store, database, path);
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  sqlite3* database = nullptr;
  const int opened = sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
  std::unique_ptr<SettingsStore> store(new SettingsStore(":memory:", database));
  if (database == nullptr) throw StoreError(store->path(), sqlite3_errstr(opened));
  if (opened != SQLITE_OK) Fail(database, store->path());
  CreateTables(*store, database, store->path());
  return store;
}

StoredValues SettingsStore::ReadValues(const std::string& printer) {
  if (read_values_ == nullptr &&
      sqlite3_prepare_v3(database_, "SELECT key, value FROM settings WHERE printer = ?1", -1,
                         SQLITE_PREPARE_PERSISTENT, &read_values_, nullptr) != SQLITE_OK) {
    Fail(database_, path_);
  }
  Statement read(database_, path_, read_values_);
  read.Bind(1, printer);
  StoredValues values;
  while (read.Step()) values.emplace_hint(values.end(), static_cast<uint16_t>(read.Integer(0)),
                                          static_cast<uint32_t>(read.Integer(1)));
  return values;
}

void SettingsStore::Commit(const std::string& printer, const StoredValues& values) {
  if (values.empty()) return;
  WriteTransaction transaction(*this);
  {
    Statement write(database_, path_,
                    "INSERT OR REPLACE INTO settings (printer, key, value) VALUES (?1, ?2, ?3)");
    write.Bind(1, printer);
    for (const auto& [key, value] : values) write.Bind(2, key).Bind(3, value).Run();
  }
  transaction.Commit();
}

void SettingsStore::ForgetPrinter(const std::string& printer) {
  WriteTransaction transaction(*this);
  Statement(database_, path_, "DELETE FROM settings WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM printers WHERE name = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM registry_texts WHERE printer = ?1").Bind(1, printer).Run();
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
  Statement(database_, path_, "INSERT OR REPLACE INTO printers (name, model_name) VALUES (?1, ?2)")
      .Bind(1, record.name)
      .Bind(2, record.model_name)
      .Run();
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

// The outermost level takes the write lock before anything is read; inner levels are savepoints,
// so that an inner failure undoes only its own writes and leaves the outer transaction open.
WriteTransaction::WriteTransaction(SettingsStore& store)
    : store_(store), outermost_(store.transaction_depth_ == 0) {
  Execute(store_.database_, store_.path_, outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT level");
  ++store_.transaction_depth_;
  if (outermost_) ++store_.epoch_;
}

WriteTransaction::~WriteTransaction() {
  if (!open_) return;
  sqlite3_exec(store_.database_, outermost_ ? "ROLLBACK" : "ROLLBACK TO level; RELEASE level", nullptr,
               nullptr, nullptr);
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
