// SPDX-License-Identifier: Apache-2.0
#include "host/plugin_session.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "abi/oem_exports.h"
#include "host/host_error.h"
#include "host/host_resources.h"
#include "platform/module.h"

namespace tarken::host {
namespace {

HMODULE Load(const std::string& path, const char* what) {
  const HMODULE module = LoadLibrary(path.c_str());
  // LoadLibrary reports failure as a value up to 32 instead of a handle, so comparing with 0 alone
  // would take error codes for modules.
  if (module <= 32) {
    throw HostError("cannot load the " + std::string(what) + " " + path +
                    (module == kLoadErrorFileNotFound ? ": no such file" : ": not a loadable library"));
  }
  return module;
}

}  // namespace

std::string HostLibraryPath() {
  Dl_info info{};
  // Looks up the address of this very function, which gives the file of the library that contains
  // it, wherever that was loaded from.
  if (dladdr(reinterpret_cast<void*>(&HostLibraryPath), &info) == 0 || info.dli_fname == nullptr) {
    throw HostError("cannot find the host library's own file");
  }
  // The loader names the file by the search path it came through, such as "bin/../lib/...".
  return std::filesystem::path(info.dli_fname).lexically_normal().string();
}

// The model is checked before the environment is read, so an unknown model throws even when
// TARKEN_PLUGIN is set. An empty variable counts as unset.
std::string PluginLibraryPath(int model) {
  const PrinterDescription* description = FindModelDescription(model);
  if (description == nullptr) {
    throw HostError("there is no copier model " + std::to_string(model) + " (models run from 1 to 11)");
  }
  if (const char* path = std::getenv("TARKEN_PLUGIN"); path != nullptr && *path != '\0') return path;
  return (std::filesystem::path(HostLibraryPath()).parent_path() / description->plugin_file).string();
}

PluginSession::PluginSession(PrinterSettings& settings, const PrinterDescription& description)
    : target_{&settings, &description, nullptr} {
  // Registered before the plug-in is loaded, because opening the session below already hands it
  // this context for its callbacks.
  context_ = RegisterCallbackTarget(target_);
  try {
    plugin_ = Load(PluginLibraryPath(description.model), "plug-in");
    host_ = Load(HostLibraryPath(), "host library");
    AttachHostResources(host_);
    DWORD version = kInterfaceVersion;
    DWORD plugin_value = 0;
    if (Export<decltype(&OEMINITDLL)>("OEMINITDLL")(0, 0, &version, &plugin_value) != 1) {
      throw HostError("the plug-in refused interface version 1040");
    }
    session_ = Export<decltype(&OEMBEGINSESSION)>("OEMBEGINSESSION")(context_, host_, description.model_name, nullptr,
                                                                     0, 0, 0);
    if (session_ == 0) throw HostError("the plug-in refused to open a session");
    // A callback may have met a store failure while the session opened, even though the plug-in
    // returned a valid handle.
    ThrowIfStoreFailed();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so what was opened so
    // far is released here.
    Close();
    throw;
  }
}

PluginSession::~PluginSession() { Close(); }

// Undoes the constructor in an order that matters: the session ends and the plug-in terminates
// while both libraries are loaded and the callback context is registered. It also runs on a
// half-built session, where a member still 0 marks a step not reached.
void PluginSession::Close() {
  if (session_ != 0) {
    if (auto end = reinterpret_cast<decltype(&OEMENDSESSION)>(GetProcAddress(plugin_, "OEMENDSESSION"))) {
      end(session_);
    }
  }
  if (auto terminate = reinterpret_cast<decltype(&OEMTERMDLL)>(GetProcAddress(plugin_, "OEMTERMDLL"))) {
    terminate();
  }
  if (host_ != 0) FreeLibrary(host_);
  if (plugin_ != 0) FreeLibrary(plugin_);
  UnregisterCallbackTarget(context_);
  session_ = 0;
  host_ = 0;
  plugin_ = 0;
}

// Turns a missing export into an exception, so Export does not hand out a null function pointer.
FARPROC PluginSession::RequireExport(const char* name) const {
  const FARPROC address = GetProcAddress(plugin_, name);
  if (address == nullptr) throw HostError(std::string("the plug-in does not export ") + name);
  return address;
}

void PluginSession::ThrowIfStoreFailed() {
  if (!target_.store_failure) return;
  const std::exception_ptr failure = target_.store_failure;
  // Cleared before the rethrow, so each failure is raised once and a later call starts fresh; the
  // local copy keeps the exception alive.
  target_.store_failure = nullptr;
  std::rethrow_exception(failure);
}

}  // namespace tarken::host
