// SPDX-License-Identifier: Apache-2.0
// What the print server knows of its queues for tarken: which queues use a tarken printer
// description (with the copier model and the defaults that it marks, which the administrator sets
// with lpadmin -o), lp's default destination, and the user's own defaults for a queue (what
// lpoptions -p QUEUE -o writes and print dialogs read), all through libcups's destination API
// over one bounded connection (print_server.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cups/ppd_reading.h"
#include "cups/print_server.h"

namespace tarken::cups {

struct TarkenQueue {
  std::string name;
  int model = 0;
  std::vector<MarkedDefault> defaults;  // the description's marked defaults
};

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The server's destination of that name with the user's options (with an empty name, lp's default
// destination: the user's, else the server's); null when there is none. Asks over the connection
// only, within its bound (libcups's cupsGetNamedDest opens connections of its own that wait
// minutes for a server that does not answer). Throws CupsError when the server fails the request.
Destination FindDestination(const ServerConnection& connection, const std::string& name);

class QueueDirectory {
 public:
  // Throws CupsError when the server cannot be reached.
  QueueDirectory() = default;

  // The queues whose printer description is tarken's, in the server's order. Throws CupsError.
  std::vector<TarkenQueue> Queues();
  // The queue of that name when it is one of tarken's (with an empty name: lp's default
  // destination); nothing when the server has no such queue or it uses another printer
  // description. Throws CupsError when the server fails the request.
  std::optional<TarkenQueue> Find(const std::string& name);
  // The destination lp prints to without -d ($LPDEST, $PRINTER, the user's, then the server's
  // default); empty when there is none.
  std::string DefaultDestination();
  // Makes the queue the user's default destination, as lpoptions -d does; with an empty name the
  // user has none of their own. Throws CupsError.
  void SetDefaultDestination(const std::string& queue);
  // The user's own options for the queue: what lpoptions and print dialogs saved. Throws CupsError.
  NamedValues UserOptions(const std::string& queue);
  // Replaces the user's own options named in `managed` by `values` (a subset of them), keeping
  // every other option of the queue. Throws CupsError.
  void SetUserOptions(const std::string& queue, const std::vector<std::string>& managed, const NamedValues& values);

 private:
  std::optional<TarkenQueue> Describe(const cups_dest_t& destination);

  ServerConnection connection_;
};

}  // namespace tarken::cups
