// SPDX-License-Identifier: Apache-2.0
// Makes the settings store's file ready before the database engine opens it: missing folders are
// created readable by their owner only (0700), a missing file likewise (0600), because the store
// holds the job password. An existing file is only checked, never changed. A symbolic link, a
// folder or a file on the way, or one of the files SQLite keeps beside the store, that another user
// made in a shared sticky folder is refused (platform/link_target.h): that user could read the
// store, or swap it.
#pragma once

#include <string>

namespace tarken::host {

// Returns whether the store may be written: false for an existing file that may only be read (its
// mode, a read-only mount), or one in a folder that may not be written whose log files SQLite
// could not make or write there. Throws StoreError naming the path and the cause when the path is not a
// regular file that can be read, or cannot be created.
bool PrepareStoreFile(const std::string& path);

}  // namespace tarken::host
