// SPDX-License-Identifier: Apache-2.0
// A printer of the settings store in use: its settings, a session with its model's plug-in on them,
// and the plug-in's answers that the front ends ask for.
//
// Every printer is installed for one copier model, which the store keeps with it (as the model's
// name); the host loads that model's plug-in whenever the printer opens. Only the default printer
// (DefaultPrinterName()) is installed on first use, with the default model; any other printer is
// installed by Add and is otherwise unknown.
//
// Installing, adding, removing and resetting a printer each run in one write transaction of the
// store (a part of the caller's when one is open): a printer is installed whole or not at all, and
// once when many processes open the default printer at the same moment.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/plugin_session.h"
#include "host/printer_description.h"
#include "host/printer_settings.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/types.h"

namespace tarken::host {

struct InstalledPrinter {
  std::string name;
  int model;
};

class TARKEN_API Printer {
 public:
  // Opens an installed printer, or the default printer, installing it first when the store does not
  // know it yet. Its model name and driver files are handed to the platform (printer_platform_data.h)
  // before its session opens. Throws PrinterNotInstalled for any other unknown name, HostError or
  // StoreError.
  Printer(SettingsStore& store, const std::string& name);

  const std::string& name() const { return name_; }
  const PrinterDescription& description() const { return description_; }
  PrinterSettings& settings() { return settings_; }
  PluginSession& session() { return *session_; }

  // The job ticket that the plug-in inserts at injection point 20 for the stored options, as last
  // committed.
  std::string JobTicket();

  // The stored option record, as last committed: all 70 slots from one commit. Throws StoreError.
  options::JobOptions LoadOptions();
  // Stores all 70 slots of the record in one commit. Throws StoreError. A command that changes
  // the record it loaded takes a WriteTransaction before it loads it.
  void StoreOptions(const options::JobOptions& record);
  // Puts all 70 slots of the record in the settings' pending layer without committing them: the
  // session's next jobs and tickets read it over the stored record (per-job options), and the store
  // is not touched. Nothing commits it unless a page applies or StoreOptions runs.
  void SetPendingOptions(const options::JobOptions& record);

  // Installs a printer of the copier model: a session asks the model's plug-in for its pages once,
  // so that its first-time defaults are stored before any job, then the driver's files are written
  // for the registry, and only then is the printer recorded. Throws InvalidRequest for an empty name
  // or one that holds a control character,
  // a name already used or one too long for its spool folder (spool_location.h), or a model outside
  // 1 to 11; HostError or StoreError when the installation fails, which leaves no printer recorded.
  static void Add(SettingsStore& store, const std::string& name, int model);

  // Forgets the printer with its options. Throws PrinterNotInstalled when there is no such printer.
  static void Remove(SettingsStore& store, const std::string& name);

  // The installed printers with their models, in the order of their names. Throws HostError when the
  // store names a model that this host does not know.
  static std::vector<InstalledPrinter> List(SettingsStore& store);

  // Forgets the printer's stored options and installs it again, for the same model, with the
  // first-time defaults. Throws PrinterNotInstalled for a printer that is neither installed nor the
  // default printer.
  static void Reset(SettingsStore& store, const std::string& name);

 private:
  static void Install(SettingsStore& store, const std::string& name, const PrinterDescription& description);
  // The installed printer's model, installing the default printer first when it is missing.
  static const PrinterDescription& InstalledModel(SettingsStore& store, const std::string& name);

  std::string name_;
  const PrinterDescription& description_;
  PrinterSettings settings_;
  std::unique_ptr<PluginSession> session_;
};

}  // namespace tarken::host
