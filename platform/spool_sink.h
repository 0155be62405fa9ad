// SPDX-License-Identifier: Apache-2.0
// A job's destination outside the process, such as a print service, in place of a file: the caller
// routes an output name to a sink before the job opens, and a job opened on that name writes into
// the sink through the same buffering as a file job. The name is taken as a route before any file
// of that name, so a route never touches the file system.
//
//   (routed) --OpenJob--> open --Write...--> --CloseJob--> Finish: the job is complete
//                               \--DeleteJob, a failed write or a failed Finish--> Abandon
//
// Each call returns 0 or an error number (errno value); a sink that fails keeps the cause in its
// own terms for its caller, the spooler only reports the error number.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

namespace platform {

class TARKEN_API SpoolSink {
 public:
  virtual ~SpoolSink();
  // The job opens on the sink.
  virtual int Open() = 0;
  // The next bytes of the job, in blocks of at most the spooler's buffer.
  virtual int Write(const char* data, std::size_t size) = 0;
  // Every byte has been written: the job is complete.
  virtual int Finish() = 0;
  // The job ends without finishing; nothing of it may count as complete.
  virtual void Abandon() = 0;
};

// Jobs opened on `output` write into `sink` until the route is removed (a null sink). The sink
// must outlive every job opened on it.
TARKEN_API void RouteSpoolOutput(const std::string& output, SpoolSink* sink);

}  // namespace platform
