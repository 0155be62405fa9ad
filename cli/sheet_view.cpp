// SPDX-License-Identifier: Apache-2.0
#include "cli/sheet_view.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/json.h"
#include "platform/window_kind.h"
#include "platform/window_tree.h"

namespace cli {
namespace {

using platform::WindowInfo;
using platform::WindowKind;
using tarken::host::SheetDriver;
using tarken::host::SheetPage;

// A control's fields in the order they are written, each value already in JSON form: the text
// view writes them as NAME=VALUE, the JSON view as "NAME": VALUE.
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string JsonBool(bool value) { return value ? "true" : "false"; }

// Puts the separator before each text but the first, so an empty list gives [] and two texts a and
// b give ["a", "b"].
std::string JsonList(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) list += ", ";
    list += JsonString(texts[i]);
  }
  return list + "]";
}

// The fields that only some kinds have.
Fields KindFields(const WindowInfo& info) {
  // Each value must leave here as finished JSON, since WriteJsonControl writes it as it stands:
  // numbers bare, texts through JsonString. The text view prints the same strings, so its texts
  // are quoted and escaped too.
  switch (info.kind) {
    case WindowKind::kCheckbox:
    case WindowKind::kRadio:
      // Written as a number, not through JsonBool: a checked box gives checked=1 and "checked": 1.
      return {{"checked", std::to_string(info.checked)}};
    case WindowKind::kEdit:
      return {{"text", JsonString(info.text)}, {"limit", std::to_string(info.limit)}};
    case WindowKind::kCombo:
      return {{"items", JsonList(info.items)}, {"selection", std::to_string(info.selection)}};
    case WindowKind::kIcon:
      return {{"icon", std::to_string(info.icon)}};
    default:
      // Other kinds add nothing, and both views then write only the fields that all controls
      // share.
      return {};
  }
}

// Reads the page's child windows afresh at each call, in the order ChildWindows gives them, so the
// output shows the controls as they are now.
std::vector<WindowInfo> Controls(HWND page) {
  std::vector<WindowInfo> controls;
  for (const HWND child : platform::ChildWindows(page)) {
    // A child that DescribeWindow has no description for is left out, without an error.
    if (auto info = platform::DescribeWindow(child)) controls.push_back(std::move(*info));
  }
  return controls;
}

// A template goes by name or by number, and the name wins when there is one. Number 117 is written
// bare as 117, a name in quotes, so the two stay apart in both views.
std::string TemplateValue(const SheetPage& page) {
  return page.template_name.empty() ? std::to_string(page.template_id) : JsonString(page.template_name);
}

// The bare null is JSON's own null; through JsonString it would read as a procedure called "null".
// The text view doesn't use this and writes none instead.
std::string ProcedureValue(const SheetPage& page) {
  return page.procedure.empty() ? "null" : JsonString(page.procedure);
}

void WriteJsonControl(const WindowInfo& info, std::ostream& out) {
  out << "{\"id\": " << info.id << ", \"kind\": " << JsonString(platform::WindowKindName(info.kind))
      << ", \"caption\": " << JsonString(info.caption) << ", \"enabled\": " << JsonBool(info.enabled)
      << ", \"visible\": " << JsonBool(info.visible);
  // The shared fields are already out, so each further field can start with a comma without a
  // check for the first one.
  for (const auto& [name, value] : KindFields(info)) out << ", " << JsonString(name) << ": " << value;
  out << "}";
}

void WriteJsonPage(const SheetPage& page, std::ostream& out) {
  out << "{\"title\": " << JsonString(page.title) << ", \"template\": " << TemplateValue(page)
      << ", \"procedure\": " << ProcedureValue(page) << ", \"controls\": [";
  // Empty before the first control and a comma after it, so a page without controls gives
  // "controls": [].
  const char* separator = "";
  for (const WindowInfo& info : Controls(page.window)) {
    out << separator;
    WriteJsonControl(info, out);
    separator = ", ";
  }
  out << "]}";
}

//   page "File": template 117, procedure SPOOLDLGPROC
//     1003 radio "Process and Print" checked=1
//     1095 combo "" items=["Save Image File", ...] selection=2 disabled
void WriteTextPage(const SheetPage& page, std::ostream& out) {
  // The procedure is written without quotes here, unlike the title and a template's name.
  out << "page " << JsonString(page.title) << ": template " << TemplateValue(page) << ", procedure "
      << (page.procedure.empty() ? "none" : page.procedure) << "\n";
  for (const WindowInfo& info : Controls(page.window)) {
    out << "  " << info.id << " " << platform::WindowKindName(info.kind) << " " << JsonString(info.caption);
    for (const auto& [name, value] : KindFields(info)) out << " " << name << "=" << value;
    // Only the exceptions are marked: a control that is enabled and visible ends its line after
    // its fields.
    if (!info.enabled) out << " disabled";
    if (!info.visible) out << " hidden";
    out << "\n";
  }
}

// Template 0 means that the record chose none. The caller passes the word for that, as the views
// differ: null in JSON, none in text.
std::string LeftOutTemplate(const tarken::host::LeftOutRecord& record, const char* none) {
  return record.template_id == 0 ? none : std::to_string(record.template_id);
}

// Starts with a comma because it continues the object that WriteSheet has opened: it must come
// after the pages list and before the closing brace. With no records it still writes an empty
// list.
void WriteJsonLeftOut(const std::vector<tarken::host::LeftOutRecord>& left_out, std::ostream& out) {
  out << ", \"left_out\": [";
  const char* separator = "";
  for (const tarken::host::LeftOutRecord& record : left_out) {
    out << separator << "{\"record\": " << record.position << ", \"template\": " << LeftOutTemplate(record, "null")
        << ", \"reason\": " << JsonString(record.reason) << "}";
    separator = ", ";
  }
  out << "]";
}

//   left out: record 2, template 113: the plug-in holds no template 113 and it gives no dialog procedure
void WriteTextLeftOut(const std::vector<tarken::host::LeftOutRecord>& left_out, std::ostream& out) {
  for (const tarken::host::LeftOutRecord& record : left_out) {
    out << "left out: record " << record.position << ", template " << LeftOutTemplate(record, "none") << ": "
        << record.reason << "\n";
  }
}

}  // namespace

void WriteSheet(const SheetDriver& driver, const SheetPage* page, bool json, std::ostream& out) {
  std::vector<SheetPage> shown;
  if (page != nullptr) {
    // One page is copied into the same vector that the whole sheet would fill, so the loops below
    // serve both cases.
    shown.push_back(*page);
  } else {
    shown = driver.pages();
  }
  // The whole view is built in memory first. If reading a page or control throws, nothing has
  // reached `out`, and a reader of the JSON never gets half an object.
  std::ostringstream text;
  if (json) {
    text << "{\"changed\": " << JsonBool(driver.changed()) << ", \"pages\": [";
    const char* separator = "";
    for (const SheetPage& each : shown) {
      text << separator;
      WriteJsonPage(each, text);
      separator = ", ";
    }
    text << "]";
    if (page == nullptr) WriteJsonLeftOut(driver.left_out(), text);
    text << "}\n";
  } else {
    for (const SheetPage& each : shown) WriteTextPage(each, text);
    if (page == nullptr) WriteTextLeftOut(driver.left_out(), text);
    text << "changed: " << (driver.changed() ? "yes" : "no") << "\n";
  }
  out << text.str();
}

}  // namespace cli
