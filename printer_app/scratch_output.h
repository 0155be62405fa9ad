// SPDX-License-Identifier: Apache-2.0
// Where the plug-in prints a job's PostScript before it goes to the device: a file of the job's own
// in the spool folder, which the spooler writes as a route of its own (platform/spool_sink.h)
// rather than as a finished job. A finished job is made to last (synced, then renamed into place);
// this file lives only until the job is sent, is removed whatever happens, and what a kill leaves
// of it the next start removes (saved_state.h), so it is written without the syncs, which cost more
// than the rest of a small job's print. A job that fails leaves no file behind.
//
// Only on the platform's thread (the host's), where the spooler runs.
#pragma once

#include <string>

#include "platform/posix_io.h"
#include "platform/spool_sink.h"

namespace tarken::printer_app {

class ScratchOutput final : public platform::SpoolSink {
 public:
  // Routes the spooler's output `route()` to the file at `path` while it lives.
  explicit ScratchOutput(std::string path);
  ~ScratchOutput() override;
  ScratchOutput(const ScratchOutput&) = delete;
  ScratchOutput& operator=(const ScratchOutput&) = delete;

  // The output name a print request names.
  const std::string& route() const { return route_; }

  int Open() override;
  int Write(const char* data, std::size_t size) override;
  int Finish() override;
  void Abandon() override;

 private:
  std::string path_;
  std::string route_;
  platform::FileDescriptor file_;
};

}  // namespace tarken::printer_app
