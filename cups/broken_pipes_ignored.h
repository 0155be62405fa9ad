// SPDX-License-Identifier: Apache-2.0
// SIGPIPE ignored for the length of a call into libcups. libcups writes to the server's socket
// with plain writes, so a server that closes the connection would end the process by SIGPIPE;
// it therefore ignores SIGPIPE for good the first time it connects, which would also make a
// broken standard output an ordinary write error (exit 1, not 141) and `kill -PIPE` do nothing.
// Each call into the print service library runs inside one of these instead, which gives SIGPIPE
// back the disposition it had before (tarken's handler, or the default) when the call ends.
// Nested ones restore in turn; the disposition is the process's, so the calls that run inside
// one (the interruption watch's thread included) end before it does.
#pragma once

#include <signal.h>

namespace tarken::cups {

class BrokenPipesIgnored {
 public:
  BrokenPipesIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &before_);
  }
  ~BrokenPipesIgnored() { sigaction(SIGPIPE, &before_, nullptr); }
  BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
  BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

 private:
  struct sigaction before_ {};
};

}  // namespace tarken::cups
