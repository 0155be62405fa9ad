// SPDX-License-Identifier: Apache-2.0
// Where the printer application's control socket lives, so that only its administrators reach it.
//
// PAPPL puts a server's control socket, and looks for it from the sub-commands (add, printers,
// ...), at a path of its own: SNAP_COMMON (else /run) for root, TMPDIR (else /tmp) plus the user's
// id for anyone else, and it makes the socket writable by everyone. The application points both at
// its runtime folder instead, which only the server's user (and root) may enter, or the
// administrators' group too when one is named:
//
//   $RUNTIME_DIRECTORY (systemd's RuntimeDirectory=), else /run/tarken-printer-app for root, else
//   $XDG_RUNTIME_DIR/tarken-printer-app, else /tmp/tarken-printer-app-UID.
//
// The folder is 0700 (0750 to the group) and the socket in it 0600 (0660). A server that is not
// root also listens on FOLDER/tarken-printer-app.sock, where PAPPL's sub-commands run as root (or
// as anyone, after their own user's socket) look, so that `sudo tarken-printer-app add ...` and the
// group's members reach the packaged service.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace tarken::printer_app {

// The runtime folder of this process's user, as above.
std::string RuntimeFolder();
// The socket every client finds in a folder: FOLDER/tarken-printer-app.sock.
std::string SharedSocketPath(const std::string& folder);
// The socket PAPPL makes for a server of this user in the folder (once PrepareServerFolder ran).
std::string PapplSocketPath(const std::string& folder);

// Makes the folder (0700, or 0750 to the group), and points PAPPL's server socket into it. Throws
// std::runtime_error naming the folder when it cannot be made private.
void PrepareServerFolder(const std::string& folder, std::optional<gid_t> admin_group);
// Points PAPPL's sub-commands at the folder's sockets: their user's own server first (when the
// folder is the user's), else the packaged service's (/run/tarken-printer-app) when it runs.
void PrepareClientFolder(const std::string& folder);
// Gives a socket in the folder its mode: 0600, or 0660 to the group.
void RestrictSocket(const std::string& path, std::optional<gid_t> admin_group);

}  // namespace tarken::printer_app
