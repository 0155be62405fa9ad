// SPDX-License-Identifier: Apache-2.0
#include "cups/print_server_presence.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// Looks for signs of a print server with plain system calls, going from environment variables and
// files to a connection attempt on the local port. The first sign found ends the search with true.
// A true answer is only a hint, since a configuration file or socket can exist with no server
// behind it.
constexpr const char* kLocalSockets[] = {"/run/cups/cups.sock", "/var/run/cups/cups.sock"};
constexpr uint16_t kServerPort = 631;

// Tests existence only; a file that this user may not read still counts.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A variable set to nothing is treated like one that isn't set.
bool NonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

// A connection to the loopback port is answered at once, refused or accepted: nothing waits.
bool LocalPortAnswers() {
  const platform::FileDescriptor connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0) return true;  // cannot tell: let libcups find out
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kServerPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Only the outcome of connecting matters; nothing is sent.
  return ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

bool PrintServerMayAnswer() {
  if (NonEmpty(std::getenv("CUPS_SERVER"))) return true;
  const char* home = std::getenv("HOME");
  if (NonEmpty(home) && Exists(std::string(home) + "/.cups/client.conf")) return true;
  const char* server_root = std::getenv("CUPS_SERVERROOT");
  // With CUPS_SERVERROOT=/srv/cups this looks for /srv/cups/client.conf; unset or empty, for
  // /etc/cups/client.conf.
  if (Exists(std::string(NonEmpty(server_root) ? server_root : "/etc/cups") + "/client.conf")) return true;
  for (const char* socket : kLocalSockets) {
    if (Exists(socket)) return true;
  }
  // Reached last, so the socket is opened only when no variable or file has settled the answer.
  return LocalPortAnswers();
}

}  // namespace tarken::cups
