// SPDX-License-Identifier: Apache-2.0
#include "printer_app/scratch_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarken::printer_app {
namespace {

// A name that no file of the spool folder has: the spooler takes a route before any file.
constexpr const char* kRoutePrefix = "tarken-printer-app scratch output ";

}  // namespace

ScratchOutput::ScratchOutput(std::string path) : path_(std::move(path)), route_(kRoutePrefix + path_) {
  platform::RouteSpoolOutput(route_, this);
}

ScratchOutput::~ScratchOutput() { platform::RouteSpoolOutput(route_, nullptr); }

int ScratchOutput::Open() {
  file_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  return file_.get() < 0 ? errno : 0;
}

int ScratchOutput::Write(const char* data, std::size_t size) { return platform::WriteAll(file_.get(), data, size); }

int ScratchOutput::Finish() { return platform::CloseDescriptor(file_.release()); }

void ScratchOutput::Abandon() {
  file_.reset();
  ::unlink(path_.c_str());
}

}  // namespace tarken::printer_app
