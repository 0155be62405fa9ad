// SPDX-License-Identifier: Apache-2.0
#include "printer_app/ipp_defaults.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8_text.h"
#include "printer_app/pappl_keywords.h"
#include "printer_app/printer_defaults.h"

namespace tarken::printer_app {
namespace {

constexpr std::string_view kDefaultSuffix = "-default";
constexpr std::size_t kMostStatusBytes = 255;

// One NAME-default of the request that sets a default of the copier's options.
struct GivenDefault {
  ipp_attribute_t* attribute;
  std::string name;  // NAME
  bool standard;
};

// The request's defaults of the copier's options; `others` receives whether it sets anything else.
std::vector<GivenDefault> CopierDefaults(ipp_t* request, const IppOptions& ipp, bool& others) {
  std::vector<GivenDefault> given;
  others = false;
  for (ipp_attribute_t* attribute = ippFirstAttribute(request); attribute != nullptr;
       attribute = ippNextAttribute(request)) {
    const char* text = ippGetName(attribute);
    if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER || text == nullptr) continue;
    const std::string_view name(text);
    if (!name.ends_with(kDefaultSuffix)) {
      others = true;
      continue;
    }
    const std::string base(name.substr(0, name.size() - kDefaultSuffix.size()));
    if (ipp.FindVendor(base) != nullptr) {
      given.push_back({attribute, base, false});
    } else if (IppDefaultOf(base) != IppDefault::kNone && ipp.FindStandard(base) != nullptr) {
      given.push_back({attribute, base, true});
    } else {
      others = true;
    }
  }
  return given;
}

// Answers with the error; the attributes go to the unsupported group, as PAPPL puts the ones it
// refuses. A status message holds at most 255 bytes: the whole message goes to the log.
void Refuse(pappl_client_t* client, ipp_status_t status, const std::string& message,
            const std::vector<ipp_attribute_t*>& refused) {
  papplLogClient(client, PAPPL_LOGLEVEL_ERROR, "Set-Printer-Attributes refused: %s", message.c_str());
  const std::string shown(platform::Utf8Prefix(message, kMostStatusBytes));
  papplClientRespondIPP(client, status, "%s", shown.c_str());
  ipp_t* response = papplClientGetResponse(client);
  for (ipp_attribute_t* attribute : refused) {
    ipp_attribute_t* copy = ippCopyAttribute(response, attribute, 0);
    ippSetGroupTag(response, &copy, IPP_TAG_UNSUPPORTED_GROUP);
  }
}

// Takes the attributes out of the request, so that PAPPL neither refuses nor stores them.
void Remove(ipp_t* request, const std::vector<GivenDefault>& given, bool all) {
  for (const GivenDefault& each : given) {
    if (all || (each.standard && IppDefaultOf(each.name) == IppDefault::kApplication))
      ippDeleteAttribute(request, each.attribute);
  }
}

}  // namespace

void TakeDefaultsRequest(pappl_client_t* client, AppContext& context) {
  // PAPPL keeps a connection's last IPP operation through the web requests that follow it on the
  // connection, which have no IPP request.
  ipp_t* request = papplClientGetRequest(client);
  if (request == nullptr || papplClientGetOperation(client) != IPP_OP_SET_PRINTER_ATTRIBUTES) return;
  pappl_printer_t* printer = papplClientGetPrinter(client);
  const int model = printer != nullptr ? ModelOfDriver(papplPrinterGetDriverName(printer)) : 0;
  if (model == 0) return;
  const IppOptions& ipp = context.Options(model);
  bool others = false;
  const std::vector<GivenDefault> given = CopierDefaults(request, ipp, others);
  if (given.empty()) return;

  IppChoices change;
  bool takes_them = false;
  for (const GivenDefault& each : given) {
    (each.standard ? change.standard : change.vendor)[each.name] = ValueText(each.attribute);
    takes_them = takes_them || (each.standard && IppDefaultOf(each.name) == IppDefault::kApplication);
  }
  DefaultsCheck check = CheckDefaults(context, ipp, WithChange(CurrentDefaults(ipp, printer), change));
  if (check.good() && takes_them && others) {
    check.message =
        "sides-default and output-bin-default are set only beside other defaults of the copier's options, in a "
        "request without other printer attributes: send those in a request of their own";
  }
  if (!check.good()) {
    std::vector<ipp_attribute_t*> refused;
    for (const GivenDefault& each : given) {
      if (std::find(check.bad.begin(), check.bad.end(), each.name) != check.bad.end())
        refused.push_back(each.attribute);
    }
    Refuse(client, check.breaks_rule ? IPP_STATUS_ERROR_CONFLICTING : IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES,
           check.message, refused);
    // PAPPL then stores nothing of the request; what it would refuse itself must not replace the
    // message.
    Remove(request, given, false);
    return;
  }
  if (!takes_them) return;
  if (!StoreDefaults(printer, change)) {
    Refuse(client, IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES, "the printer did not take the defaults", {});
    Remove(request, given, false);
    return;
  }
  Remove(request, given, true);
}

}  // namespace tarken::printer_app
