// SPDX-License-Identifier: Apache-2.0
// Queues of the print service for the copiers, made and removed through libcups as lpadmin makes
// and removes them: `lpadmin -p QUEUE -E -v URI -P FILE` and `lpadmin -x QUEUE`.
//
// The server is libcups's default one ($CUPS_SERVER, else the client configuration, else the
// local server). Every queue name here is one that IsQueueName (queue_name.h) accepts.
#pragma once

#include <string>
#include <vector>

namespace tarken::cups {

// Creates the queue, or changes the one of that name, with the device and the printer description,
// enabled and accepting jobs, and returns the print service's warnings for the administrator, as
// lpadmin shows them (that printer drivers are deprecated). Throws CupsError with the server's
// message.
std::vector<std::string> AddQueue(const std::string& queue, const std::string& device_uri, const std::string& ppd);

// Removes the queue when its printer description is tarken's. Throws host::InvalidRequest, naming
// lpadmin -x, for a queue (or class) of another driver; CupsError with the server's message
// otherwise, also when there is no such queue.
void RemoveQueue(const std::string& queue);

}  // namespace tarken::cups
