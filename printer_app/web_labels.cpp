// SPDX-License-Identifier: Apache-2.0
#include "printer_app/web_labels.h"

#include <cstdio>
#include <sstream>

#include "printer_app/app_context.h"

namespace tarken::printer_app {
namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A printer's name from the query, with %XX decoded.
std::string Decoded(const char* query) {
  std::string out;
  for (const char* p = query; *p != '\0'; ++p) {
    unsigned value = 0;
    // "%41" gives "A". The tests of p[1] and p[2] keep the skip of two from passing the
    // terminating NUL, so a final "%4" is copied as it stands.
    if (*p == '%' && std::sscanf(p + 1, "%2x", &value) == 1 && p[1] != '\0' && p[2] != '\0') {
      out += static_cast<char>(value);
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// The script does nothing on a page without an element of id "form". It spells out the path of
// kLabelsPath, so the two must change together. Labels are set as textContent, so they are never
// read as markup.
const char* FooterHtml() {
  return "tarken printer application for the copiers"
         "<script>\n"
         "(function () {\n"
         "  var form = document.getElementById('form');\n"
         "  if (!form) return;\n"
         "  var printer = location.pathname.split('/')[1];\n"
         "  fetch(location.origin + '/tarken-labels?' + encodeURIComponent(printer)).then(function (answer) {\n"
         "    return answer.ok ? answer.json() : {};\n"
         "  }).then(function (labels) {\n"
         "    form.querySelectorAll('select[name], input[name]').forEach(function (field) {\n"
         "      var label = labels[field.name];\n"
         "      if (!label) return;\n"
         "      var row = field.closest('tr');\n"
         "      var heading = row ? row.querySelector('th') : null;\n"
         "      if (heading) heading.textContent = label.label + ':';\n"
         "      field.querySelectorAll('option').forEach(function (option) {\n"
         "        if (label.choices[option.value]) option.textContent = label.choices[option.value];\n"
         "      });\n"
         "    });\n"
         "  });\n"
         "})();\n"
         "</script>";
}

std::string LabelsJson(const IppOptions& ipp) {
  std::ostringstream out;
  out << "{";
  bool first = true;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    out << (first ? "" : ",") << JsonString(attribute.name) << ":{\"label\":" << JsonString(attribute.option->label)
        << ",\"choices\":{";
    first = false;
    bool first_choice = true;
    for (const options::Choice& choice : attribute.option->choices) {
      // The key is the choice's IPP name, which the script looks up by the value of an option
      // element.
      out << (first_choice ? "" : ",") << JsonString(IppName(choice.name)) << ":" << JsonString(choice.label);
      first_choice = false;
    }
    out << "}}";
  }
  out << "}";
  return out.str();
}

bool ServeLabels(pappl_client_t* client, void* data) {
  const char* query = papplClientGetOptions(client);
  pappl_printer_t* printer =
      query != nullptr
          ? papplSystemFindPrinter(papplClientGetSystem(client), ("/ipp/print/" + Decoded(query)).c_str(), 0, nullptr)
          : nullptr;
  const int model = printer != nullptr ? ModelOfDriver(papplPrinterGetDriverName(printer)) : 0;
  // A missing query, an unknown printer and a driver without a model all end here.
  if (model == 0) return papplClientRespond(client, HTTP_STATUS_NOT_FOUND, nullptr, nullptr, 0, 0);
  const std::string json = LabelsJson(static_cast<AppContext*>(data)->Options(model));
  // The length announced is in bytes and must match the body written next; a short write returns
  // false.
  if (!papplClientRespond(client, HTTP_STATUS_OK, nullptr, "application/json", 0, json.size())) return false;
  return httpWrite2(papplClientGetHTTP(client), json.data(), json.size()) == static_cast<ssize_t>(json.size());
}

}  // namespace tarken::printer_app
