// SPDX-License-Identifier: Apache-2.0
// One session of the host with the plug-in: loads the plug-in through the platform, makes the
// version handshake and opens a session whose callbacks act on one printer's settings. The session
// and the libraries are ended cleanly whatever fails in between.
#pragma once

#include <string>

#include "host/callback_target.h"
#include "host/printer_description.h"
#include "host/printer_settings.h"
#include "platform/types.h"

namespace tarken::host {

// The host's own library, where the plug-in finds the callbacks; throws HostError when it cannot be
// found.
TARKEN_API std::string HostLibraryPath();
// The plug-in library that serves the copier model: $TARKEN_PLUGIN when set (for every model), else
// the model's own library beside the host's (libtarken-oem-m1.so to libtarken-oem-m11.so). Throws
// HostError for a model outside 1 to 11 or when the host's library cannot be found.
TARKEN_API std::string PluginLibraryPath(int model);

class TARKEN_API PluginSession {
 public:
  // Loads the plug-in of the description's model. Throws HostError when it does not load, refuses the
  // handshake or the session.
  PluginSession(PrinterSettings& settings, const PrinterDescription& description);
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  WORD handle() const { return session_; }
  HMODULE plugin() const { return plugin_; }
  // The host's own module and the context value that the plug-in passes to its callbacks.
  HMODULE host_module() const { return host_; }
  WORD host_context() const { return context_; }

  // The plug-in's export of that name as its real type; throws HostError when it is missing.
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(RequireExport(name));
  }

  // Raises the store failure that a callback met since the last call, if any.
  void ThrowIfStoreFailed();

 private:
  FARPROC RequireExport(const char* name) const;
  void Close();

  CallbackTarget target_;
  WORD context_ = 0;
  HMODULE plugin_ = 0;
  HMODULE host_ = 0;
  WORD session_ = 0;
};

}  // namespace tarken::host
