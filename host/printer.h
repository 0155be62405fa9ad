// A printer of the settings store in use: its settings, a session with the plug-in on them, and
// the plug-in's answers that the front ends ask for.
#pragma once

#include <memory>
#include <string>

#include "host/plugin_session.h"
#include "host/printer_description.h"
#include "host/printer_settings.h"
#include "host/settings_store.h"
#include "platform/types.h"

namespace tarken::host {

class TARKEN_API Printer {
 public:
  // Opens the printer, installing it first when the store does not know it yet: a session asks
  // the plug-in for its pages once, so that its first-time defaults are stored before any job,
  // then the driver's files are written for the registry, and only then is the printer recorded.
  // Its model name and driver files are handed to the platform (printer_platform_data.h) before
  // its session opens. Throws HostError or StoreError.
  Printer(SettingsStore& store, const std::string& name);

  const std::string& name() const { return name_; }
  PrinterSettings& settings() { return settings_; }
  PluginSession& session() { return *session_; }

  // The job ticket that the plug-in inserts at injection point 20 for the stored options.
  std::string JobTicket();

  // Forgets the printer's stored options and installs it again with the first-time defaults.
  static void Reset(SettingsStore& store, const std::string& name);

 private:
  static void Install(SettingsStore& store, const std::string& name);

  std::string name_;
  PrinterSettings settings_;
  std::unique_ptr<PluginSession> session_;
};

}  // namespace tarken::host
