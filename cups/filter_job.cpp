// SPDX-License-Identifier: Apache-2.0
#include "cups/filter_job.h"

#include <optional>
#include <string_view>

#include "cups/filter_document.h"
#include "cups/filter_job_documents.h"
#include "cups/job_option_rules.h"
#include "cups/job_option_string.h"
#include "cups/ppd_keywords.h"
#include "frontend/failure_report.h"
#include "host/print_job.h"
#include "host/printer.h"
#include "host/printer_keywords.h"
#include "host/settings_store.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"
#include "platform/message_box.h"
#include "platform/utf8_text.h"

namespace tarken::cups {
namespace {

constexpr const char* kPrinterName = "print service queue";
constexpr std::string_view kColourModeAttribute = "print-color-mode";

// The plug-in's message boxes go to the print service's log, never to a user who is not there.
class LoggedMessageBoxes final : public platform::MessageBoxPresenter {
 public:
  int Present(HWND, const char* text, const char* caption, UINT) override {
    frontend::WriteMessage("DEBUG: ", std::string(caption) + ": " + text, true);
    return IDOK;
  }
};

// Whether the job's option is a standard attribute that the table reads (options/
// standard_attributes.h), by its IPP name or by the description keyword that the print service maps
// it onto (a dialog's noCollate is Collate=false), and then the settings it gives on the model into
// `settings`: one for each
// of its values (each of a list's) that the model takes, none for the value that the service sends
// with every job that asks for nothing. A value that the table has but the model cannot carry out
// stops the job. A value that the table does not know is the print service's (punch, auto, a
// client's own media types) and gives nothing, unless the option also names a field (Collate=on),
// which then reads it.
bool TakeStandardAttribute(const options::OptionModel& option_model, const JobOption& option,
                           std::vector<std::string>& settings) {
  const options::StandardAttribute* attribute = options::FindStandardAttribute(option.name);
  if (attribute == nullptr) attribute = options::FindAttributeOfDescriptionKeyword(option.name);
  if (attribute == nullptr) return false;
  std::vector<std::string> taken;
  for (std::string_view values = option.value; !values.empty();) {
    const std::size_t comma = attribute->takes_list ? values.find(',') : std::string_view::npos;
    const std::string_view value = values.substr(0, comma);
    values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
    if (const std::optional<options::ModelValue> found = options::FindValueOn(option_model, *attribute, value)) {
      if (!found->service_default) taken.push_back(found->setting.Assignment());
    } else if (const options::AttributeValue* known = options::FindAttributeValue(*attribute, value)) {
      throw FilterError(std::string(attribute->name) + "=" + known->keyword + ": " +
                        options::LackingOn(option_model, *attribute, *known));
    } else if (FindKeywordOption(option_model, option.name) != nullptr) {
      return false;
    }
  }
  settings.insert(settings.end(), taken.begin(), taken.end());
  return true;
}

// The print-color-mode that gives the record's colour model (options/standard_attributes.h).
std::string ColourMode(const options::OptionModel& option_model, const options::JobOptions& record) {
  const uint16_t colour = options::Word(record, options::Field::ColorModel);
  for (const options::ModelValue& value :
       options::ValuesOn(option_model, *options::FindStandardAttribute(kColourModeAttribute))) {
    if (value.setting.value == colour) return value.keyword;
  }
  return {};
}

// The user's name as the owner: cut to the field's size, never inside a UTF-8 character.
std::string OwnerFromUser(const options::Option& owner, const std::string& user) {
  // With room for 4 bytes, "abcé" (5 bytes in UTF-8) becomes "abc", not "abc" and half a
  // character.
  return std::string(platform::Utf8Prefix(user, owner.text_bytes));
}

}  // namespace

JobChoices SortJobChoices(int model, const std::vector<MarkedDefault>& marked, const std::string& job_options,
                          const std::string& user) {
  const options::OptionModel option_model(model);
  JobChoices choices;
  bool owner_given = false;
  const auto take = [&](std::string_view name, std::string_view value, const char* source,
                        std::vector<std::string>& into) {
    const options::Option* option = FindKeywordOption(option_model, name);
    if (option == nullptr) return;
    if (option->field == options::Field::Password) {
      throw FilterError(std::string("the account password is never taken from ") + source +
                        ": the print service shows them to other users and logs them; print with "
                        "`tarken print --queue`, which writes it from your own settings");
    }
    std::string text(value);
    if (option->kind == options::OptionKind::kText) {
      const std::optional<std::string> given = TextOfChoice(value);
      if (!given) return;
      text = *given;
    } else if (const std::optional<uint16_t> standard = StandardChoiceValue(option->field, value)) {
      text = std::to_string(*standard);
    }
    owner_given = owner_given || option->field == options::Field::DocOwner;
    into.push_back(std::string(option->name) + "=" + text);
  };
  for (const MarkedDefault& mark : marked) take(mark.keyword, mark.choice, "the printer description", choices.marked);
  for (const JobOption& option : ParseJobOptions(job_options)) {
    if (!TakeStandardAttribute(option_model, option, choices.standard)) {
      take(option.name, option.value, "job options", choices.own);
    }
  }
  if (!owner_given) {
    const options::Option& owner = option_model.Get(options::Field::DocOwner);
    choices.marked.push_back(std::string(owner.name) + "=" + OwnerFromUser(owner, user));
  }
  return choices;
}

void RunFilterJob(const FilterJob& job, const char* ppd_path, const volatile std::sig_atomic_t* cancelled) {
  // The print service names the queue's description in $PPD; a job without one would print with
  // another copier's options, so it does not print.
  if (ppd_path == nullptr || *ppd_path == '\0') {
    throw FilterError(
        "no printer description: $PPD names none, and the filter prints only for a queue with a "
        "tarken printer description (tarken queue add makes one)");
  }
  const PrinterDescriptionFacts description = ReadPrinterDescription(ppd_path);
  // A queue's description always names its model; without one the job would print as the wrong
  // copier's.
  if (!description.model) {
    throw FilterError(std::string("the printer description ") + ppd_path +
                      " has no usable *cupsModelNumber (a copier model from 1 to 11); make the queue again with "
                      "tarken queue add");
  }
  const int model = *description.model;
  if (host::FindModelDescription(model) == nullptr) {
    throw FilterError("the printer description names copier model " + std::to_string(model) +
                      ", which this filter does not serve (1 to 11)");
  }

  LoggedMessageBoxes boxes;
  const platform::ScopedMessageBoxPresenter boxes_in_log(boxes);
  const auto store = host::SettingsStore::OpenInMemory();
  host::Printer::Add(*store, kPrinterName, model);
  host::Printer printer(*store, kPrinterName);
  options::JobOptions record = printer.LoadOptions();
  for (const std::string& settled : SettleJobOptions(model, description.defaults, job, record)) {
    frontend::WriteMessage("NOTICE: ", "set " + settled, true);
  }
  printer.StoreOptions(record);

  // A PDF becomes PostScript through the print service's pdftops, with the record's colour.
  FilterDocument document(job, cancelled);
  if (document.is_pdf()) document.ConvertPdf(job, ColourMode(options::OptionModel(model), record));
  host::PrintRequest request;
  request.input = document.fd();
  request.input_name = document.name();
  request.output = "-";
  request.title = job.title;
  // The job's first document carries its ticket, and the later ones none.
  const DocumentClaim claim = ClaimJobTicket(ParseJobOptions(job.options), job.temporary_folder.c_str());
  if (!claim.problem.empty()) {
    frontend::WriteMessage("WARNING: ", claim.problem + ": every document of the job carries the ticket", true);
  }
  const bool first = claim.document == JobDocument::kFirst;
  request.ticket_rule = first ? host::TicketRule::kKeepWhole : host::TicketRule::kNone;
  request.cancelled = cancelled;
  request.page_started = [](unsigned page) { frontend::WriteMessage("PAGE: ", std::to_string(page) + " 1"); };
  // A conversion that failed is the cause of whatever the print met.
  host::PrintedJob printed;
  try {
    printed = host::PrintDocument(printer.session(), request);
  } catch (const std::exception&) {
    if (const std::string failed = document.EndConversion(true); !failed.empty()) throw FilterError(failed);
    throw;
  }
  if (const std::string failed = document.EndConversion(false); !failed.empty()) throw FilterError(failed);
  if (!printed.ticket_not_kept.empty()) {
    frontend::WriteMessage("WARNING: ", printed.ticket_not_kept + ": the job got its own ticket", true);
  }
  frontend::WriteMessage(
      "INFO: ", std::to_string(printed.pages) +
                    (first ? " page(s) with the job ticket" : " page(s); the job's ticket is in its first document"));
}

}  // namespace tarken::cups
