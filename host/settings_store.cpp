#include "host/settings_store.h"

#include <sqlite3.h>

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
constexpr const char* kRegistryTable = "registry_texts";
constexpr const char* kCreateRegistryTable =
    "CREATE TABLE IF NOT EXISTS registry_texts ("
    "  printer TEXT NOT NULL, path TEXT NOT NULL, name TEXT NOT NULL, text TEXT NOT NULL,"
    "  PRIMARY KEY (printer, path, name)) WITHOUT ROWID;";

[[noreturn]] void Fail(sqlite3* database, const std::string& path) {
  throw StoreError(path, sqlite3_errmsg(database));
}

void Execute(sqlite3* database, const std::string& path, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(database, path);
}

class Statement {
 public:
  Statement(sqlite3* database, const std::string& path, const char* sql)
      : database_(database), path_(path) {
    if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail(database_, path_);
  }
  ~Statement() { sqlite3_finalize(statement_); }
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
};

// BEGIN IMMEDIATE takes the write lock at once (waiting up to the busy timeout), so a transaction
// never fails half-way for want of it. Unless committed, it is rolled back when it goes out of scope.
class Transaction {
 public:
  Transaction(sqlite3* database, const std::string& path) : database_(database), path_(path) {
    Execute(database_, path_, "BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (!committed_) sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    Execute(database_, path_, "COMMIT");
    committed_ = true;
  }

 private:
  sqlite3* database_;
  const std::string& path_;
  bool committed_ = false;
};

enum class StoreContents { kNothing, kOurTables };

// Only reads: a file that is not a database, or a database of some other program, is refused
// before anything is written to it.
StoreContents Inspect(sqlite3* database, const std::string& path) {
  Statement tables(database, path,
                   "SELECT count(*), total(name = 'store_format') FROM sqlite_master WHERE type = 'table'");
  tables.Step();
  if (tables.Integer(0) == 0) return StoreContents::kNothing;
  if (tables.Integer(1) == 0) throw StoreError(path, "the database is not a settings store");
  Statement format(database, path, "SELECT version FROM store_format");
  if (!format.Step() || format.Integer(0) != kStoreFormat) {
    throw StoreError(path, "the settings store has a layout this program does not know");
  }
  return StoreContents::kOurTables;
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

bool HasTable(sqlite3* database, const std::string& path, const char* table) {
  Statement find(database, path, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  find.Bind(1, table);
  return find.Step();
}

}  // namespace

SettingsStore::SettingsStore(std::string path, sqlite3* database)
    : path_(std::move(path)), database_(database) {}

SettingsStore::~SettingsStore() { sqlite3_close_v2(database_); }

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

  const StoreContents contents = Inspect(database, path);
  UseWriteAheadLog(database, path, busy_timeout);
  // A commit that has returned is on the disk, also when the power fails right after it.
  Execute(database, path, "PRAGMA synchronous = FULL");
  if (contents == StoreContents::kNothing || !HasTable(database, path, kRegistryTable)) {
    Transaction transaction(database, path);
    Execute(database, path, kCreateTables);
    Execute(database, path, kCreateRegistryTable);
    transaction.Commit();
  }
  return store;
}

std::optional<uint32_t> SettingsStore::Read(const std::string& printer, uint16_t key) {
  Statement read(database_, path_, "SELECT value FROM settings WHERE printer = ?1 AND key = ?2");
  read.Bind(1, printer).Bind(2, key);
  if (!read.Step()) return std::nullopt;
  return static_cast<uint32_t>(read.Integer(0));
}

void SettingsStore::Commit(const std::string& printer, const std::map<uint16_t, uint32_t>& values) {
  if (values.empty()) return;
  Transaction transaction(database_, path_);
  {
    Statement write(database_, path_,
                    "INSERT OR REPLACE INTO settings (printer, key, value) VALUES (?1, ?2, ?3)");
    write.Bind(1, printer);
    for (const auto& [key, value] : values) write.Bind(2, key).Bind(3, value).Run();
  }
  transaction.Commit();
}

void SettingsStore::ForgetPrinter(const std::string& printer) {
  Transaction transaction(database_, path_);
  Statement(database_, path_, "DELETE FROM settings WHERE printer = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM printers WHERE name = ?1").Bind(1, printer).Run();
  Statement(database_, path_, "DELETE FROM registry_texts WHERE printer = ?1").Bind(1, printer).Run();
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
  Transaction transaction(database_, path_);
  {
    Statement write(database_, path_,
                    "INSERT OR REPLACE INTO registry_texts (printer, path, name, text) VALUES (?1, ?2, ?3, ?4)");
    write.Bind(1, printer);
    for (const RegistryText& text : texts) write.Bind(2, text.path).Bind(3, text.name).Bind(4, text.text).Run();
  }
  transaction.Commit();
}

}  // namespace tarken::host
