// SPDX-License-Identifier: Apache-2.0
#include "printer_app/app_context.h"

#include <cstdio>
#include <cstring>

namespace tarken::printer_app {

// Ties the application's callbacks to a host thread that owns the in-memory printers and the
// message box presenter. IPP options are built for each model up front, printers on first use, and
// first-time defaults are copied out under a mutex for other threads.
AppContext::AppContext() {
  for (int model = 1; model <= options::kModelCount; ++model) {
    options_[static_cast<std::size_t>(model - 1)] = std::make_unique<IppOptions>(model);
  }
  host_.Run([this] { boxes_shown_.emplace(boxes_); });
}

AppContext::~AppContext() {
  // Printers go first, so a box shown while one closes still reaches boxes_.
  host_.Run([this] {
    printers_.clear();
    boxes_shown_.reset();
  });
}

int AppContext::LoggedMessageBoxes::Present(HWND, const char* text, const char* caption, UINT style) {
  const pappl_loglevel_t level = (style & MB_ICONMASK) == MB_ICONSTOP          ? PAPPL_LOGLEVEL_ERROR
                                 : (style & MB_ICONMASK) == MB_ICONEXCLAMATION ? PAPPL_LOGLEVEL_WARN
                                                                               : PAPPL_LOGLEVEL_DEBUG;
  // Until SetSystem is called, errors and warnings go to stderr and debug texts are dropped.
  if (pappl_system_t* logged = system.load()) {
    papplLog(logged, level, "%s: %s", caption != nullptr ? caption : "", text != nullptr ? text : "");
  } else if (level != PAPPL_LOGLEVEL_DEBUG) {
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  }
  return IDOK;
}

host::InMemoryPrinter& AppContext::Printer(int model) {
  std::unique_ptr<host::InMemoryPrinter>& printer = printers_[model];
  if (!printer) printer = std::make_unique<host::InMemoryPrinter>(model);
  return *printer;
}

options::JobOptions AppContext::FirstTimeDefaults(int model) {
  // Model 1 uses slot 0; at() throws for a model outside the array.
  std::optional<options::JobOptions>& kept = first_time_.at(static_cast<std::size_t>(model - 1));
  {
    const std::lock_guard lock(first_time_mutex_);
    if (kept) return *kept;
  }
  options::JobOptions defaults;
  // The mutex is free while the host's thread works, so two first callers may both fetch and store
  // the defaults.
  host_.Run([&] { defaults = Printer(model).defaults(); });
  const std::lock_guard lock(first_time_mutex_);
  kept = defaults;
  return defaults;
}

}  // namespace tarken::printer_app
