// SPDX-License-Identifier: Apache-2.0
#include "host/secret_memory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tarken::host {

void KeepProcessMemoryPrivate() {
  // Non-dumpable alone still leaves a core file where the system collects those of set-user-ID
  // programs (fs.suid_dumpable 2); a core limit of 0 stops the ordinary file too.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  struct rlimit core {};
  if (::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur != 0) {
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
  }
}

}  // namespace tarken::host
