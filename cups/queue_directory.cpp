// SPDX-License-Identifier: Apache-2.0
#include "cups/queue_directory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "cups/cups_error.h"
#include "host/printer_description.h"
#include "platform/posix_io.h"

namespace tarken::cups {
namespace {

// What each request asks of a destination: enough to tell a tarken queue and its model.
constexpr const char* kDestinationAttributes[] = {"printer-name", "printer-make-and-model", "printer-type"};
// tarken's descriptions end their *NickName so (ppd_writer.cpp).
constexpr std::string_view kNickNameEnd = ", tarken";

// Limits the answer to the three attributes that ReadDestination picks out.
void AskForDestinationAttributes(ipp_t* request) {
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kDestinationAttributes)), nullptr, kDestinationAttributes);
}

// One destination of an answer, read from its attributes.
struct DestinationFacts {
  std::string name;
  std::string make_and_model;
  // Stays 0, neither a class nor the default, when the answer has no printer-type.
  int type = 0;
};

// The destination whose attributes begin at `attribute`, which is left at the first attribute
// after them.
DestinationFacts ReadDestination(ipp_t* answer, ipp_attribute_t*& attribute) {
  DestinationFacts facts;
  // Consecutive destinations are parted by a separator attribute outside the printer group, which
  // ends this loop; without that test the facts of two queues would merge into one.
  for (; attribute != nullptr && ippGetGroupTag(attribute) == IPP_TAG_PRINTER; attribute = ippNextAttribute(answer)) {
    const char* name = ippGetName(attribute);
    // Separators have no name, and a string_view must not be built from null.
    const std::string_view attribute_name = name == nullptr ? std::string_view() : name;
    if (attribute_name == "printer-name") facts.name = ippGetString(attribute, 0, nullptr);
    if (attribute_name == "printer-make-and-model") facts.make_and_model = ippGetString(attribute, 0, nullptr);
    if (attribute_name == "printer-type") facts.type = ippGetInteger(attribute, 0);
  }
  return facts;
}

// Every destination of an answer, in its order.
std::vector<DestinationFacts> Destinations(ipp_t* answer) {
  std::vector<DestinationFacts> destinations;
  // The position of the walk is kept inside the answer, so ReadDestination and this loop advance
  // the same cursor and no second walk may run in between.
  ipp_attribute_t* attribute = ippFirstAttribute(answer);
  while (attribute != nullptr) {
    // Skips the operation attributes at the head of the answer and the separators between
    // destinations.
    if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER) {
      attribute = ippNextAttribute(answer);
      continue;
    }
    DestinationFacts facts = ReadDestination(answer, attribute);
    if (!facts.name.empty()) destinations.push_back(std::move(facts));
  }
  return destinations;
}

// A class of queues is never tarken's, whatever its first member is.
bool MayBeTarken(const DestinationFacts& facts) {
  return (facts.type & CUPS_PRINTER_CLASS) == 0 && ModelOfMakeAndModel(facts.make_and_model).has_value();
}

}  // namespace

std::optional<int> ModelOfMakeAndModel(const std::string& make_and_model) {
  // Strips the ending and looks up the rest: "Tarken Colour Copier 5, tarken" is searched as
  // "Tarken Colour Copier 5". Without the ending it is not tarken's, even if the model name would
  // match.
  if (!make_and_model.ends_with(kNickNameEnd)) return std::nullopt;
  const std::string model_name = make_and_model.substr(0, make_and_model.size() - kNickNameEnd.size());
  const host::PrinterDescription* description = host::FindModelDescriptionNamed(model_name);
  if (description == nullptr) return std::nullopt;
  return description->model;
}

std::optional<TarkenQueue> QueueDirectory::Describe(const std::string& name) {
  // Held in memory: a description is small, and nothing is left on a disk.
  const platform::FileDescriptor file(::memfd_create("queue.ppd", MFD_CLOEXEC));
  if (file.get() < 0) {
    throw CupsError(std::string("cannot hold a printer description in memory: ") + std::strerror(errno));
  }
  const std::string resource = "/printers/" + name + ".ppd";
  if (cupsGetFd(connection_.get(), resource.c_str(), file.get()) != HTTP_STATUS_OK) {
    throw CupsError("cannot read the printer description of " + name + " from " + PrintServerName() + ": " +
                    connection_.FailureCause());
  }
  // Opening the /proc path gives a fresh read position at the start, whereas the descriptor's own
  // is at the end after the download. The file has no other name, so `file` must stay open until
  // the reading is done.
  PrinterDescriptionFacts facts = ReadPrinterDescription("/proc/self/fd/" + std::to_string(file.get()));
  // The make and model matched, but the description itself has the last word: without a model in
  // it the queue is not reported as tarken's.
  if (!facts.model) return std::nullopt;
  return TarkenQueue{name, *facts.model, std::move(facts.defaults)};
}

std::vector<TarkenQueue> QueueDirectory::Queues(std::string& server_default) {
  IppMessage request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
  AskForDestinationAttributes(request.get());
  const IppMessage answer = connection_.Ask(std::move(request), "its queues");
  std::vector<TarkenQueue> queues;
  // Cleared only after Ask has returned, so the caller's string is unchanged when Ask throws.
  server_default.clear();
  if (answer == nullptr) return queues;
  for (const DestinationFacts& facts : Destinations(answer.get())) {
    // Noted before the tarken test, since the default may be a class or a queue with another
    // description.
    if ((facts.type & CUPS_PRINTER_DEFAULT) != 0) server_default = facts.name;
    // The dereference relies on MayBeTarken having found a model for the same text. The defaults
    // stay empty because no description is fetched here.
    if (MayBeTarken(facts)) queues.push_back({facts.name, *ModelOfMakeAndModel(facts.make_and_model), {}});
  }
  return queues;
}

std::optional<TarkenQueue> QueueDirectory::Find(const std::string& name, std::string& destination) {
  // The default has no name to put in a printer URI, so it needs an operation of its own.
  IppMessage request = name.empty() ? IppMessage(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT))
                                    : PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  AskForDestinationAttributes(request.get());
  const IppMessage answer =
      connection_.Ask(std::move(request), name.empty() ? "its default destination" : "the queue " + name);
  destination.clear();
  if (answer == nullptr) return std::nullopt;
  const std::vector<DestinationFacts> found = Destinations(answer.get());
  if (found.empty()) return std::nullopt;
  // Set before the tarken test, so that a caller can tell a destination that is not tarken's
  // (name, no queue) from none at all (empty name). The name is the one in the answer, which for
  // an empty `name` is the only one known, and Describe fetches by it.
  destination = found.front().name;
  if (!MayBeTarken(found.front())) return std::nullopt;
  return Describe(destination);
}

}  // namespace tarken::cups
