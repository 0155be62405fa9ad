// SPDX-License-Identifier: Apache-2.0
#include "printer_app/web_defaults.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "options/option_constraints.h"

namespace tarken::printer_app {
namespace {

constexpr options::Page kPages[] = {options::Page::kFile, options::Page::kColor, options::Page::kExtras,
                                    options::Page::kTray, options::Page::kInfo};
// The standard attributes that the page sets, with where PAPPL keeps each printer default.
constexpr const char* kStandardOnPage[] = {"print-color-mode", "sides", "output-bin", "media-type"};

struct PageData {
  AppContext* context;
  pappl_printer_t* printer;
};

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

std::string ValueText(ipp_attribute_t* attribute) {
  std::array<char, 1024> text{};
  ippAttributeString(attribute, text.data(), text.size());
  return text.data();
}

const char* ColorKeyword(pappl_color_mode_t mode) {
  return mode == PAPPL_COLOR_MODE_MONOCHROME ? "monochrome" : mode == PAPPL_COLOR_MODE_COLOR ? "color" : "auto";
}
const char* SidesKeyword(pappl_sides_t sides) {
  return sides == PAPPL_SIDES_TWO_SIDED_LONG_EDGE    ? "two-sided-long-edge"
         : sides == PAPPL_SIDES_TWO_SIDED_SHORT_EDGE ? "two-sided-short-edge"
                                                     : "one-sided";
}

// The printer's defaults now: every vendor attribute's and standard attribute's keyword or text.
std::map<std::string, std::string> CurrentDefaults(const IppOptions& ipp, pappl_printer_t* printer,
                                                   const pappl_pr_driver_data_t& data) {
  std::map<std::string, std::string> values;
  const std::unique_ptr<ipp_t, IppDeleter> attributes(papplPrinterGetDriverAttributes(printer));
  for (const VendorAttribute& attribute : ipp.vendor()) {
    if (ipp_attribute_t* value =
            ippFindAttribute(attributes.get(), (attribute.name + "-default").c_str(), IPP_TAG_ZERO)) {
      values[attribute.name] = ValueText(value);
    }
  }
  values["print-color-mode"] = ColorKeyword(data.color_default);
  values["sides"] = SidesKeyword(data.sides_default);
  if (data.bin_default >= 0 && data.bin_default < data.num_bin) values["output-bin"] = data.bin[data.bin_default];
  values["media-type"] = data.media_default.type;
  return values;
}

// A choice's keyword on the page and the caption it shows.
struct PageChoice {
  std::string keyword;
  std::string caption;
};

// The choices of a field under its keywords, with the pages' captions.
std::vector<PageChoice> Captioned(const options::Option& option, const std::vector<IppKeyword>& keywords) {
  std::vector<PageChoice> choices;
  for (const IppKeyword& keyword : keywords) {
    const options::Choice* choice = option.ChoiceOf(keyword.value);
    choices.push_back({keyword.keyword, choice != nullptr && !choice->label.empty() ? choice->label : keyword.keyword});
  }
  return choices;
}

// The choices a standard attribute offers on the page: the colour mode may also be left to the
// copier.
std::vector<PageChoice> StandardChoices(const StandardAttribute& attribute) {
  std::vector<PageChoice> choices = Captioned(*attribute.option, attribute.keywords);
  if (std::strcmp(attribute.name, "print-color-mode") == 0) choices.insert(choices.begin(), {"auto", "Automatic"});
  return choices;
}

void Escaped(pappl_client_t* client, const std::string& text) { papplClientHTMLEscape(client, text.c_str(), 0); }

void Row(pappl_client_t* client, const std::string& name, const options::Option& option,
         const std::vector<PageChoice>& choices, const std::string& value) {
  papplClientHTMLPuts(client, "<tr><th><label for=\"");
  Escaped(client, name);
  papplClientHTMLPuts(client, "\">");
  Escaped(client, option.label);
  papplClientHTMLPuts(client, ":</label></th><td>");
  if (option.kind == options::OptionKind::kText) {
    papplClientHTMLPrintf(client, "<input type=\"text\" maxlength=\"%u\" id=\"", option.text_bytes);
    Escaped(client, name);
    papplClientHTMLPuts(client, "\" name=\"");
    Escaped(client, name);
    papplClientHTMLPuts(client, "\" value=\"");
    Escaped(client, value);
    papplClientHTMLPuts(client, "\"></td></tr>\n");
    return;
  }
  papplClientHTMLPuts(client, "<select id=\"");
  Escaped(client, name);
  papplClientHTMLPuts(client, "\" name=\"");
  Escaped(client, name);
  papplClientHTMLPuts(client, "\">");
  for (const PageChoice& choice : choices) {
    papplClientHTMLPuts(client, "<option value=\"");
    Escaped(client, choice.keyword);
    papplClientHTMLPuts(client, choice.keyword == value ? "\" selected>" : "\">");
    Escaped(client, choice.caption);
    papplClientHTMLPuts(client, "</option>");
  }
  papplClientHTMLPuts(client, "</select></td></tr>\n");
}

void ShowPage(pappl_client_t* client, const PageData& page, const IppOptions& ipp,
              const std::map<std::string, std::string>& values, const std::string& status) {
  papplClientHTMLPrinterHeader(client, page.printer, "Printing Defaults", 0, nullptr, nullptr);
  if (!status.empty()) {
    papplClientHTMLPuts(client, "<div class=\"banner\">");
    for (std::size_t start = 0; start < status.size();) {
      const std::size_t end = status.find('\n', start);
      Escaped(client, status.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      papplClientHTMLPuts(client, "<br>");
      start = end + 1;
    }
    papplClientHTMLPuts(client, "</div>\n");
  }
  papplClientHTMLStartForm(client, papplClientGetURI(client), false);
  const auto value_of = [&](const std::string& name) {
    const auto found = values.find(name);
    return found != values.end() ? found->second : std::string();
  };
  for (const options::Page shown : kPages) {
    bool any = false;
    const auto heading = [&] {
      if (any) return;
      any = true;
      papplClientHTMLPrintf(client, "<h2 class=\"title\">%s</h2>\n<table class=\"form\">\n", options::PageName(shown));
    };
    for (const char* name : kStandardOnPage) {
      const StandardAttribute* attribute = ipp.FindStandard(name);
      if (attribute == nullptr || attribute->option->page != shown) continue;
      heading();
      Row(client, name, *attribute->option, StandardChoices(*attribute), value_of(name));
    }
    for (const VendorAttribute& attribute : ipp.vendor()) {
      if (attribute.option->page != shown) continue;
      heading();
      Row(client, attribute.name, *attribute.option, Captioned(*attribute.option, attribute.keywords),
          value_of(attribute.name));
    }
    if (any) papplClientHTMLPuts(client, "</table>\n");
  }
  papplClientHTMLPuts(client,
                      "<table class=\"form\"><tr><th></th><td><input type=\"submit\" value=\"Save Changes\"></td>"
                      "</tr></table></form>\n");
  papplClientHTMLPrinterFooter(client);
}

// Checks the form and stores it; the page's status line, which names every bad value.
std::string Store(pappl_client_t* client, const PageData& page, const IppOptions& ipp, int count, cups_option_t* form,
                  std::map<std::string, std::string>& values) {
  if (!papplClientIsValidForm(client, count, form)) return "Invalid form submission.";
  std::string errors;
  const auto bad = [&](const std::string& line) { errors += (errors.empty() ? "" : "\n") + line; };
  std::map<std::string, std::string> wanted = values;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    const char* value = cupsGetOption(attribute.name.c_str(), count, form);
    if (value == nullptr) continue;
    try {
      ipp.ParseVendor(attribute, value);
      wanted[attribute.name] = value;
    } catch (const options::OptionError& error) {
      bad(error.what());
    }
  }
  for (const char* name : kStandardOnPage) {
    const StandardAttribute* attribute = ipp.FindStandard(name);
    const char* value = cupsGetOption(name, count, form);
    if (attribute == nullptr || value == nullptr) continue;
    const std::vector<PageChoice> choices = StandardChoices(*attribute);
    if (std::none_of(choices.begin(), choices.end(),
                     [&](const PageChoice& choice) { return choice.keyword == value; })) {
      std::string list;
      for (const PageChoice& choice : choices) list += (list.empty() ? "" : ", ") + choice.keyword;
      bad(std::string(name) + ": " + value + " is not one of its choices (" + name + " takes " + list + ")");
      continue;
    }
    wanted[name] = value;
  }
  if (!errors.empty()) return errors + "\nNothing was saved.";

  // The defaults as a job would meet them must keep the rules.
  std::map<std::string, std::string> vendor, standard;
  for (const auto& [name, value] : wanted) (ipp.FindVendor(name) != nullptr ? vendor : standard)[name] = value;
  try {
    options::JobOptions defaults;
    page.context->host().Run([&] { defaults = page.context->Printer(ipp.option_model().model()).defaults(); });
    const options::JobOptions record = ipp.JobRecord(defaults, vendor, {}, standard, "");
    options::RequireConstraintsHeld(ipp.option_model(), record, "these defaults break the option rules:");
  } catch (const options::OptionError& error) {
    return std::string(error.what()) + "\nNothing was saved.";
  }

  pappl_pr_driver_data_t data;
  papplPrinterGetDriverData(page.printer, &data);
  const std::string& color = wanted["print-color-mode"];
  data.color_default = color == "monochrome" ? PAPPL_COLOR_MODE_MONOCHROME
                       : color == "color"    ? PAPPL_COLOR_MODE_COLOR
                                             : PAPPL_COLOR_MODE_AUTO;
  const std::string& sides = wanted["sides"];
  data.sides_default = sides == "two-sided-long-edge"    ? PAPPL_SIDES_TWO_SIDED_LONG_EDGE
                       : sides == "two-sided-short-edge" ? PAPPL_SIDES_TWO_SIDED_SHORT_EDGE
                                                         : PAPPL_SIDES_ONE_SIDED;
  for (int i = 0; i < data.num_bin; ++i) {
    if (wanted["output-bin"] == data.bin[i]) data.bin_default = i;
  }
  std::strncpy(data.media_default.type, wanted["media-type"].c_str(), sizeof data.media_default.type - 1);
  cups_option_t* vendor_options = nullptr;
  int vendor_count = 0;
  for (const auto& [name, value] : vendor)
    vendor_count = cupsAddOption(name.c_str(), value.c_str(), vendor_count, &vendor_options);
  const bool stored = papplPrinterSetDriverDefaults(page.printer, &data, vendor_count, vendor_options);
  cupsFreeOptions(vendor_count, vendor_options);
  if (!stored) return "The printer did not take the defaults; nothing was saved.";
  values = std::move(wanted);
  return "Changes saved.";
}

bool ServePage(pappl_client_t* client, void* data) {
  const PageData& page = *static_cast<const PageData*>(data);
  if (!papplClientHTMLAuthorize(client)) return true;
  const int model = ModelOfDriver(papplPrinterGetDriverName(page.printer));
  if (model == 0) return papplClientRespond(client, HTTP_STATUS_NOT_FOUND, nullptr, nullptr, 0, 0);
  const IppOptions& ipp = page.context->Options(model);
  pappl_pr_driver_data_t driver;
  papplPrinterGetDriverData(page.printer, &driver);
  std::map<std::string, std::string> values = CurrentDefaults(ipp, page.printer, driver);
  std::string status;
  if (papplClientGetMethod(client) == HTTP_STATE_POST) {
    cups_option_t* form = nullptr;
    const int count = papplClientGetForm(client, &form);
    status = count == 0 ? "Invalid form data." : Store(client, page, ipp, count, form, values);
    cupsFreeOptions(count, form);
  }
  ShowPage(client, page, ipp, values, status);
  return true;
}

}  // namespace

void InstallDefaultsPage(pappl_printer_t* printer, AppContext& context) {
  std::array<char, 1024> path{};
  papplPrinterGetPath(printer, "printing", path.data(), path.size());
  pappl_system_t* system = papplPrinterGetSystem(printer);
  papplSystemRemoveResource(system, path.data());
  // Kept for the program's life: PAPPL keeps the pointer with the resource.
  auto* data = new PageData{&context, printer};
  papplSystemAddResourceCallback(system, path.data(), "text/html", ServePage, data);
}

}  // namespace tarken::printer_app
