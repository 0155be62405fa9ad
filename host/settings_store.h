// The host's settings store: one SQLite database file holding, per printer, the committed 32-bit
// values of the plug-in's keys, the printer's record and the registry texts installed for it. Several processes may use one store at
// once; each write is one transaction, so a reader sees a commit whole or not at all, also after a
// crash in the middle of it.
//
// Every operation that fails throws StoreError, which names the store's file and the cause; a failed
// write has changed nothing.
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

class TARKEN_API SettingsStore {
 public:
  // Opens the store, creating its folders (0700) and its file (0600) when they are missing and the
  // tables when the file is new. An existing file is written only once it is known to be a store
  // of ours or an empty database: anything else is refused and left as it was.
  static std::unique_ptr<SettingsStore> Open(const std::string& path,
                                             std::chrono::milliseconds busy_timeout = kStoreBusyTimeout);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& path() const { return path_; }

  // The value last committed under the key for the printer, nothing when it was never written.
  std::optional<uint32_t> Read(const std::string& printer, uint16_t key);
  // Writes all the values in one transaction: afterwards every one of them is stored, or (when it
  // throws) none of them.
  void Commit(const std::string& printer, const std::map<uint16_t, uint32_t>& values);
  // Removes the printer's values and its record in one transaction.
  void ForgetPrinter(const std::string& printer);

  // The printer's record, nothing when the printer was never added.
  std::optional<PrinterRecord> FindPrinter(const std::string& name);
  // Stores the record, replacing an earlier record of the same name.
  void AddPrinter(const PrinterRecord& record);
  // Every printer's record, in the order of their names.
  std::vector<PrinterRecord> Printers();

  // The registry texts kept for the printer, in the order of path and name; forgotten with it.
  std::vector<RegistryText> RegistryTexts(const std::string& printer);
  // Stores the texts in one transaction, replacing earlier ones of the same path and name.
  void SetRegistryTexts(const std::string& printer, const std::vector<RegistryText>& texts);

 private:
  SettingsStore(std::string path, sqlite3* database);

  std::string path_;
  sqlite3* database_;
};

}  // namespace tarken::host
