// SPDX-License-Identifier: Apache-2.0
#include "printer_app/web_defaults.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "printer_app/printer_defaults.h"

namespace tarken::printer_app {
namespace {

// Shows a printer's defaults as an HTML form and takes the changes posted from it. ServePage is
// the entry: it reads the current values, lets Store check and save a POST, and hands values and
// status to ShowPage, which writes one Row for each option. The attribute names serve as the
// form's field names, so what ShowPage writes and what Store looks up must stay in step.
// InstallDefaultsPage ties ServePage to a printer's path. The array here sets the order of the
// sections, and an option whose page is not in it gets no row.
constexpr options::Page kPages[] = {options::Page::kFile, options::Page::kColor, options::Page::kExtras,
                                    options::Page::kTray, options::Page::kInfo};
// The caption of a colour mode, sides, ... value that sets nothing of the record.
constexpr const char* kUnsetCaption = "Automatic";

// The callback's data. Both pointers are borrowed, so the context and the printer must live as
// long as the resource does.
struct PageData {
  AppContext* context;
  pappl_printer_t* printer;
};

// A choice's keyword on the page and the caption it shows.
struct PageChoice {
  // Posted back by the form, and compared with the current value to find the selected choice.
  std::string keyword;
  std::string caption;
};

// Falls back to the keyword when the value has no choice or the choice has no label, so that no
// caption is left blank.
std::string CaptionOf(const options::Option& option, uint16_t value, const std::string& keyword) {
  const options::Choice* choice = option.ChoiceOf(value);
  return choice != nullptr && !choice->label.empty() ? choice->label : keyword;
}

// Keeps the order of the attribute's keywords. The number only finds the caption; the keyword is
// what the form sends.
std::vector<PageChoice> VendorChoices(const VendorAttribute& attribute) {
  std::vector<PageChoice> choices;
  for (const IppKeyword& keyword : attribute.keywords) {
    choices.push_back({keyword.keyword, CaptionOf(*attribute.option, keyword.value, keyword.keyword)});
  }
  return choices;
}

// The choices of a standard attribute on the page: one for each value of its field, with the
// pages' captions, and the one that leaves the field to the copier where there is one.
std::vector<PageChoice> StandardChoices(const ModelAttribute& attribute) {
  std::vector<PageChoice> choices;
  // The unset choice goes first, so a browser shows it when no choice equals the current value.
  if (UnsetKeyword(attribute.name()) != nullptr) choices.push_back({UnsetKeyword(attribute.name()), kUnsetCaption});
  for (const options::ModelValue* value : attribute.Choices()) {
    choices.push_back({value->keyword, CaptionOf(*value->setting.option, value->setting.value, value->keyword)});
  }
  return choices;
}

// The page of the field that a standard attribute sets.
options::Page PageOf(const ModelAttribute& attribute) { return attribute.values.front().setting.option->page; }

// Names, values and captions pass through here, so that a quote or an angle bracket in them cannot
// end the attribute or element they stand in. The length 0 means up to the terminating NUL.
void Escaped(pappl_client_t* client, const std::string& text) { papplClientHTMLEscape(client, text.c_str(), 0); }

// Writes a text field for a kText option, for which `choices` is not used, and a select for any
// other kind. `name` is both the id that the label points to and the field name that Store looks
// up.
void Row(pappl_client_t* client, const std::string& name, const options::Option& option,
         const std::vector<PageChoice>& choices, const std::string& value) {
  papplClientHTMLPuts(client, "<tr><th><label for=\"");
  Escaped(client, name);
  papplClientHTMLPuts(client, "\">");
  Escaped(client, option.label);
  papplClientHTMLPuts(client, ":</label></th><td>");
  if (option.kind == options::OptionKind::kText) {
    // maxlength binds only a browser; a POST made by other means can carry a longer value.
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
    // Either string first closes the value attribute opened above. When no keyword equals `value`,
    // nothing is marked as selected.
    papplClientHTMLPuts(client, choice.keyword == value ? "\" selected>" : "\">");
    Escaped(client, choice.caption);
    papplClientHTMLPuts(client, "</option>");
  }
  papplClientHTMLPuts(client, "</select></td></tr>\n");
}

void ShowPage(pappl_client_t* client, const PageData& page, const IppOptions& ipp, const IppChoices& values,
              const std::string& status) {
  papplClientHTMLPrinterHeader(client, page.printer, "Printing Defaults", 0, nullptr, nullptr);
  if (!status.empty()) {
    papplClientHTMLPuts(client, "<div class=\"banner\">");
    // Splits the status at its newlines before escaping, so that the breaks stay markup: "A\nB"
    // becomes A, <br>, B.
    for (std::size_t start = 0; start < status.size();) {
      const std::size_t end = status.find('\n', start);
      Escaped(client, status.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      papplClientHTMLPuts(client, "<br>");
      start = end + 1;
    }
    papplClientHTMLPuts(client, "</div>\n");
  }
  // The form posts back to the page's own address and carries the token that
  // papplClientIsValidForm checks in Store.
  papplClientHTMLStartForm(client, papplClientGetURI(client), false);
  // A name without a value gives an empty string: an empty text field, or a select with nothing
  // marked.
  const auto value_of = [](const std::map<std::string, std::string>& map, const std::string& name) {
    const auto found = map.find(name);
    return found != map.end() ? found->second : std::string();
  };
  for (const options::Page shown : kPages) {
    bool any = false;
    // Opens the section at its first row only, so a page without options leaves no bare heading.
    // The same flag decides below whether there is a table to close.
    const auto heading = [&] {
      if (any) return;
      any = true;
      papplClientHTMLPrintf(client, "<h2 class=\"title\">%s</h2>\n<table class=\"form\">\n", options::PageName(shown));
    };
    for (const ModelAttribute& attribute : ipp.standard()) {
      // Store applies the same HasPrinterDefault test, so a standard attribute that is not shown
      // here is not taken from a form either.
      if (!HasPrinterDefault(attribute.name()) || PageOf(attribute) != shown) continue;
      heading();
      Row(client, attribute.name(), *attribute.values.front().setting.option, StandardChoices(attribute),
          value_of(values.standard, attribute.name()));
    }
    for (const VendorAttribute& attribute : ipp.vendor()) {
      if (attribute.option->page != shown) continue;
      heading();
      Row(client, attribute.name, *attribute.option, VendorChoices(attribute), value_of(values.vendor, attribute.name));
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
                  IppChoices& values) {
  // The token is checked before any field of the form is looked at.
  if (!papplClientIsValidForm(client, count, form)) return "Invalid form submission.";
  // Holds only what the form sent; an attribute missing from the form is left out, not set to
  // empty.
  IppChoices change;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    if (const char* value = cupsGetOption(attribute.name.c_str(), count, form)) change.vendor[attribute.name] = value;
  }
  for (const ModelAttribute& attribute : ipp.standard()) {
    const char* value = cupsGetOption(attribute.name(), count, form);
    if (value != nullptr && HasPrinterDefault(attribute.name())) change.standard[attribute.name()] = value;
  }
  // The check sees the current values with the change applied, so a new value is judged together
  // with those that stay. Only the change itself is stored.
  IppChoices wanted = WithChange(values, change);
  if (const DefaultsCheck check = CheckDefaults(*page.context, ipp, wanted); !check.good()) {
    return check.message + "\nNothing was saved.";
  }
  if (!StoreDefaults(page.printer, change)) return "The printer did not take the defaults; nothing was saved.";
  // Replaced only after the store succeeded, so after a refusal the page shows the values from
  // before.
  values = std::move(wanted);
  return "Changes saved.";
}

bool ServePage(pappl_client_t* client, void* data) {
  const PageData& page = *static_cast<const PageData*>(data);
  // On false PAPPL has already sent its answer, so nothing more may be written; true says that the
  // request is dealt with.
  if (!papplClientHTMLAuthorize(client)) return true;
  const int model = ModelOfDriver(papplPrinterGetDriverName(page.printer));
  if (model == 0) return papplClientRespond(client, HTTP_STATUS_NOT_FOUND, nullptr, nullptr, 0, 0);
  const IppOptions& ipp = page.context->Options(model);
  // Read anew for each request, and updated by Store, so the page below shows the state after a
  // POST.
  IppChoices values = CurrentDefaults(ipp, page.printer);
  std::string status;
  if (papplClientGetMethod(client) == HTTP_STATE_POST) {
    cups_option_t* form = nullptr;
    const int count = papplClientGetForm(client, &form);
    // A form that could not be read leaves a count of 0, and cupsFreeOptions takes that with a
    // null pointer.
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
  // Whatever is already registered at the path goes first, so that this callback takes its place.
  papplSystemRemoveResource(system, path.data());
  // Kept for the program's life: PAPPL keeps the pointer with the resource.
  auto* data = new PageData{&context, printer};
  papplSystemAddResourceCallback(system, path.data(), "text/html", ServePage, data);
}

}  // namespace tarken::printer_app
