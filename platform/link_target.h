// SPDX-License-Identifier: Apache-2.0
// Where a path that may be a symbolic link leads, and which entries of shared folders the process
// may follow or use.
//
// Links planted by others: in a sticky folder that everyone may write (/tmp), any user can make a
// link that names another user's file. The process follows a link found in such a folder only when
// the link belongs to the process's effective user or to the folder's owner, as the kernel's
// protected-symlinks rule has it; a link that the process reads itself, to write beside its
// target, would otherwise sidestep that rule.
//
// Entries planted by others: in such a folder any user can as well make a file or a folder under
// the name that another user's program will use, and then read or move away what that program
// writes into it. The files that hold a user's settings and jobs (the settings store and its
// companions, the log, the spool folders) are used only when no part of their path is such an
// entry: the same rule as for links, for every kind of entry.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/types.h"

namespace platform {

// Whether a process of effective user `user` may follow or use the entry (`entry`, its lstat) that
// stands in the folder (`folder`, its stat): always, unless the folder is sticky and world-writable
// and the entry belongs neither to `user` nor to the folder's owner.
TARKEN_API bool MayUseEntry(const struct stat& entry, const struct stat& folder, uid_t user);

// Checks each symbolic link on the path, from its first part to its last, against MayUseEntry.
// True when all may be followed (or there are none); false with the first link that may not in
// `refused`.
TARKEN_API bool LinksMayBeFollowed(const std::string& path, std::string& refused);

// A part of a path that another user planted in a shared sticky folder.
struct PlantedEntry {
  std::string path;
  mode_t type;  // S_IFLNK, S_IFDIR, S_IFREG, ...
};

// The first part of the path, from its first to its last, that exists and that MayUseEntry refuses,
// whatever kind of entry it is; nothing when there is none.
TARKEN_API std::optional<PlantedEntry> FindPlantedEntry(const std::string& path);

// What is refused and why: "PATH is a folder of another user in a shared folder, which is not
// used" ("... a symbolic link ..., which is not followed" for a link).
TARKEN_API std::string DescribePlantedEntry(const PlantedEntry& entry);

// The path with the symbolic links at its end followed, a relative link from its own folder, up to
// a path that is no link (and may not exist). Empty, with ELOOP or the cause in `error`, when the
// links go round or a link cannot be read; with EACCES and the link in `refused` when a link on the
// way may not be followed.
std::string FollowSymbolicLinks(const std::string& path, int& error, std::string& refused);

}  // namespace platform
