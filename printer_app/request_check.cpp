/*
 * Screens an IPP request in two passes, its document format first and then its attributes, and
 * answers with an error itself when one fails. A bad format or a password attribute ends the check
 * at once, while messages about bad vendor values are gathered so that one answer lists them
 * together. Each refusal goes through Refuse, whose true result CheckRequest passes on; false
 * means that nothing was sent to the client.
 */
#include "printer_app/request_check.h"

#include <array>
#include <string>
#include <string_view>

#include "printer_app/app_context.h"

namespace tarken::printer_app {
namespace {

constexpr std::string_view kDefaultSuffix = "-default";
constexpr const char* kPrintedFormats[] = {"application/postscript", "application/pdf", "application/octet-stream"};

bool TakesJobAttributes(ipp_op_t operation) {
  return operation == IPP_OP_PRINT_JOB || operation == IPP_OP_VALIDATE_JOB || operation == IPP_OP_CREATE_JOB ||
         operation == IPP_OP_SET_JOB_ATTRIBUTES;
}

// Create-Job is absent because it carries no document: that follows in a Send-Document, which is
// checked when it comes.
bool TakesDocument(ipp_op_t operation) {
  return operation == IPP_OP_PRINT_JOB || operation == IPP_OP_VALIDATE_JOB || operation == IPP_OP_SEND_DOCUMENT;
}

std::string ValueText(ipp_attribute_t* attribute) {
  // A longer value is cut to the 1023 characters that fit before the terminating null.
  std::array<char, 1024> text{};
  ippAttributeString(attribute, text.data(), text.size());
  return text.data();
}

bool Refuse(pappl_client_t* client, ipp_status_t status, const std::string& message) {
  // The message can hold text from the request, so it goes in as an argument of "%s", where a
  // percent sign is not read as a format.
  papplClientRespondIPP(client, status, "%s", message.c_str());
  return true;
}

}  // namespace

bool CheckRequest(pappl_client_t* client, void* data) {
  const ipp_op_t operation = papplClientGetOperation(client);
  ipp_t* request = papplClientGetRequest(client);
  if (TakesDocument(operation)) {
    if (ipp_attribute_t* format = ippFindAttribute(request, "document-format", IPP_TAG_MIMETYPE)) {
      const std::string_view given = ippGetString(format, 0, nullptr);
      bool printed = false;
      for (const char* known : kPrintedFormats) printed = printed || given == known;
      if (!printed) {
        return Refuse(client, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED,
                      "document-format " + std::string(given) + " is not printed: send PDF or PostScript");
      }
    }
  }
  const bool job_attributes = TakesJobAttributes(operation);
  if (!job_attributes && operation != IPP_OP_SET_PRINTER_ATTRIBUTES) return false;
  pappl_printer_t* printer = papplClientGetPrinter(client);
  // Model 0, for no printer or a driver that is none of the copiers', skips the attribute checks.
  const int model = printer != nullptr ? ModelOfDriver(papplPrinterGetDriverName(printer)) : 0;
  if (model == 0) return false;
  const IppOptions& ipp = static_cast<AppContext*>(data)->Options(model);

  std::string errors;
  for (ipp_attribute_t* attribute = ippFirstAttribute(request); attribute != nullptr;
       attribute = ippNextAttribute(request)) {
    const char* raw_name = ippGetName(attribute);
    if (raw_name == nullptr) continue;
    std::string_view name = raw_name;
    if (!job_attributes) {
      if (!name.ends_with(kDefaultSuffix)) continue;
      // "press-profile-default" becomes "press-profile", the form that the lookups below take.
      name.remove_suffix(kDefaultSuffix.size());
    }
    if (ipp.IsPassword(name)) {
      return Refuse(client, IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES,
                    std::string(raw_name) + " is never taken over IPP: job and printer attributes are shown to "
                                            "anyone who asks; print with `tarken print`, which writes it from "
                                            "your own settings");
    }
    const VendorAttribute* vendor = ipp.FindVendor(name);
    if (vendor == nullptr) continue;
    try {
      // The parsed result is dropped; what counts is whether the call throws.
      ipp.ParseVendor(*vendor, ValueText(attribute));
    } catch (const options::OptionError& error) {
      errors += (errors.empty() ? "" : "; ") + std::string(error.what());
    }
  }
  if (errors.empty()) return false;
  return Refuse(client, IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES, errors);
}

}  // namespace tarken::printer_app
