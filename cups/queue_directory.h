// SPDX-License-Identifier: Apache-2.0
// What the print server knows of its queues for tarken: which destinations use a tarken printer
// description, with the copier model and the defaults that it marks (which the administrator sets
// with lpadmin -o), and the server's default destination, each found with one request over one
// bounded connection (print_server.h), never by fetching every queue.
//
// A destination is tarken's when its make and model (its description's *NickName) is that of a
// tarken description, "Tarken Colour Copier N, tarken": that names its model without its
// description being fetched. Opening one queue (Find) reads its description as well, for its
// marked defaults, and takes the model from the description's *cupsModelNumber, as the filter does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cups/ppd_reading.h"
#include "cups/print_server.h"

namespace tarken::cups {

struct TarkenQueue {
  std::string name;
  int model = 0;
  std::vector<MarkedDefault> defaults;  // the description's marked defaults (Find only)
};

// The copier model of a make and model that a tarken description gives; nothing for any other.
std::optional<int> ModelOfMakeAndModel(const std::string& make_and_model);

class QueueDirectory {
 public:
  // Throws CupsError "cannot reach the print server HOST: ..." when the server cannot be reached.
  QueueDirectory() = default;

  // The tarken queues in the server's order, and the server's default destination (empty when it
  // has none) in `server_default`. Throws CupsError.
  std::vector<TarkenQueue> Queues(std::string& server_default);
  // The destination of that name, with an empty name the server's default destination: its name
  // in `destination` (empty when there is none), and the queue with its defaults when it is one of
  // tarken's. Throws CupsError when the server does not answer or fails the request.
  std::optional<TarkenQueue> Find(const std::string& name, std::string& destination);

 private:
  std::optional<TarkenQueue> Describe(const std::string& name);

  ServerConnection& connection_ = ServerConnection::Shared();
};

}  // namespace tarken::cups
