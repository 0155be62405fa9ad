// Where a path that may be a symbolic link leads.
#pragma once

#include <string>

namespace platform {

// The path with the symbolic links at its end followed, a relative link from its own folder, up to
// a path that is no link (and may not exist). Empty, with ELOOP or the cause in `error`, when the
// links go round or a link cannot be read.
std::string FollowSymbolicLinks(const std::string& path, int& error);

}  // namespace platform
