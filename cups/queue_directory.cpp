// SPDX-License-Identifier: Apache-2.0
#include "cups/queue_directory.h"

#include <unistd.h>

#include <climits>
#include <string_view>

#include "cups/cups_error.h"
#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// What tarken's printer descriptions give as the make and model (their *NickName).
constexpr std::string_view kTarkenMakeAndModel = "Tarken Colour Copier ";

// Every destination of the server with the user's options, freed on every path.
class Destinations {
 public:
  explicit Destinations(http_t* http) : count_(cupsGetDests2(http, &destinations_)) {}
  ~Destinations() { cupsFreeDests(count_, destinations_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  cups_dest_t* begin() const { return destinations_; }
  cups_dest_t* end() const { return destinations_ + count_; }
  int count() const { return count_; }

 private:
  // Must stay declared before count_: members are initialised in this order, so the null is set
  // before cupsGetDests2 stores the list here. The other way round, the null would overwrite the
  // list.
  cups_dest_t* destinations_ = nullptr;
  int count_;
};

// Uses only the attributes that came with the list, so that Describe downloads a description just
// for the likely queues. A destination without the attribute does not match.
bool LooksLikeTarken(const cups_dest_t& destination) {
  const char* model = cupsGetOption("printer-make-and-model", destination.num_options, destination.options);
  return model != nullptr && std::string_view(model).starts_with(kTarkenMakeAndModel);
}

}  // namespace

// Screens the destination by its attributes, then downloads its description to a temporary file
// and parses that. A destination with an instance is a saved set of options for a queue, not a
// queue of its own, so it gives nothing.
std::optional<TarkenQueue> QueueDirectory::Describe(const cups_dest_t& destination) {
  if (destination.instance != nullptr || !LooksLikeTarken(destination)) return std::nullopt;
  char path[PATH_MAX] = "";
  const platform::FileDescriptor file(cupsTempFd(path, sizeof path));
  if (file.get() < 0) throw CupsError("cannot make a temporary file for a printer description: " + LastCupsError());
  // Removes the file on every way out from here, including the throw below and one from the
  // parser.
  const struct Remove {
    const char* path;
    ~Remove() { ::unlink(path); }
  } remove{path};
  const std::string resource = "/printers/" + std::string(destination.name) + ".ppd";
  if (cupsGetFd(connection_.get(), resource.c_str(), file.get()) != HTTP_STATUS_OK) {
    throw CupsError("cannot read the printer description of " + std::string(destination.name) + " from " +
                    PrintServerName() + ": " + connection_.FailureCause());
  }
  PrinterDescriptionFacts facts = ReadPrinterDescription(path);
  // The make and model only made the queue a candidate; the model found in the description itself
  // decides.
  if (!facts.model) return std::nullopt;
  return TarkenQueue{destination.name, *facts.model, std::move(facts.defaults)};
}

std::vector<TarkenQueue> QueueDirectory::Queues() {
  const Destinations destinations(connection_.get());
  // A count of 0 can mean a server without queues or a failed request. IPP_STATUS_ERROR_NOT_FOUND
  // is the server's answer when it has none, so it gives an empty result, while a timeout or
  // another error status throws.
  if (destinations.count() == 0 && (connection_.timed_out() || (cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
                                                                cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))) {
    throw CupsError("cannot list the queues of " + PrintServerName() + ": " + connection_.FailureCause());
  }
  std::vector<TarkenQueue> queues;
  for (const cups_dest_t& destination : destinations) {
    // A description that cannot be fetched throws out of the loop, so the caller gets the whole
    // list or an error, never a part of it.
    if (std::optional<TarkenQueue> queue = Describe(destination)) queues.push_back(std::move(*queue));
  }
  return queues;
}

// Fetches the full list and searches it here, telling an empty server from a failed request as
// Queues does. The result is a copy that outlives the list.
Destination FindDestination(const ServerConnection& connection, const std::string& name) {
  const Destinations destinations(connection.get());
  if (destinations.count() == 0 && (connection.timed_out() || (cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
                                                               cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))) {
    throw CupsError("cannot ask the print server " + PrintServerName() +
                    " for its queues: " + connection.FailureCause());
  }
  cups_dest_t* found = nullptr;
  for (cups_dest_t& destination : destinations) {
    if (destination.instance != nullptr) continue;
    if (name.empty() ? destination.is_default != 0 : name == destination.name) found = &destination;
  }
  if (found == nullptr) return nullptr;
  // `found` points into the list, which is freed on return. Given no list to add to, cupsCopyDest
  // allocates a new one holding just the copy.
  cups_dest_t* copy = nullptr;
  cupsCopyDest(found, 0, &copy);
  return Destination(copy);
}

std::optional<TarkenQueue> QueueDirectory::Find(const std::string& name) {
  const Destination destination = FindDestination(connection_, name);
  if (destination == nullptr) return std::nullopt;
  return Describe(*destination);
}

std::string QueueDirectory::DefaultDestination() {
  const Destination destination = FindDestination(connection_, {});
  return destination == nullptr ? std::string() : std::string(destination->name);
}

// Rewrites the default flag of every destination and saves the full list, so the others keep the
// options they were read with. An empty name matches no destination, which leaves all the flags
// clear.
void QueueDirectory::SetDefaultDestination(const std::string& queue) {
  Destinations destinations(connection_.get());
  for (cups_dest_t& destination : destinations) {
    destination.is_default = destination.instance == nullptr && destination.name == queue;
  }
  if (cupsSetDests2(connection_.get(), destinations.count(), destinations.begin()) != 0) {
    throw CupsError("cannot save the default destination: " + LastCupsError());
  }
}

NamedValues QueueDirectory::UserOptions(const std::string& queue) {
  const Destination destination = FindDestination(connection_, queue);
  if (destination == nullptr) throw CupsError("no queue named " + queue + " on the print server " + PrintServerName());
  NamedValues values;
  for (int i = 0; i < destination->num_options; ++i) {
    values.emplace_back(destination->options[i].name, destination->options[i].value);
  }
  return values;
}

// Edits the destination inside the fetched list, not a copy as FindDestination returns, because
// the whole list is what gets saved. With `managed` A and B and `values` A=1, the queue ends with
// A=1, no B, and its other options as they were.
void QueueDirectory::SetUserOptions(const std::string& queue, const std::vector<std::string>& managed,
                                    const NamedValues& values) {
  Destinations destinations(connection_.get());
  cups_dest_t* destination = cupsGetDest(queue.c_str(), nullptr, destinations.count(), destinations.begin());
  if (destination == nullptr) {
    throw CupsError("no queue named " + queue + " on the print server " + PrintServerName());
  }
  for (const std::string& name : managed) {
    // Removing comes before adding, so a managed option that has no new value disappears. Both
    // libcups calls return the new count and may change the array pointer, so both must be stored
    // back for the save and for the final cupsFreeDests.
    destination->num_options = cupsRemoveOption(name.c_str(), destination->num_options, &destination->options);
  }
  for (const auto& [name, value] : values) {
    destination->num_options =
        cupsAddOption(name.c_str(), value.c_str(), destination->num_options, &destination->options);
  }
  if (cupsSetDests2(connection_.get(), destinations.count(), destinations.begin()) != 0) {
    throw CupsError("cannot save the options of " + queue + ": " + LastCupsError());
  }
}

}  // namespace tarken::cups
