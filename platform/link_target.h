// SPDX-License-Identifier: Apache-2.0
// Where a path that may be a symbolic link leads, and which links the process may follow.
//
// Links planted by others: in a sticky folder that everyone may write (/tmp), any user can make a
// link that names another user's file. The process follows a link found in such a folder only when
// the link belongs to the process's effective user or to the folder's owner, as the kernel's
// protected-symlinks rule has it; a link that the process reads itself, to write beside its
// target, would otherwise sidestep that rule.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/types.h"

namespace platform {

// Whether a process of effective user `user` may follow the link (`link`, its lstat) that stands
// in the folder (`folder`, its stat).
TARKEN_API bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t user);

// Checks each symbolic link on the path, from its first part to its last, against MayFollowLink.
// True when all may be followed (or there are none); false with the first link that may not in
// `refused`.
TARKEN_API bool LinksMayBeFollowed(const std::string& path, std::string& refused);

// The path with the symbolic links at its end followed, a relative link from its own folder, up to
// a path that is no link (and may not exist). Empty, with ELOOP or the cause in `error`, when the
// links go round or a link cannot be read; with EACCES and the link in `refused` when a link on the
// way may not be followed.
std::string FollowSymbolicLinks(const std::string& path, int& error, std::string& refused);

}  // namespace platform
