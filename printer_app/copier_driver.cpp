// SPDX-License-Identifier: Apache-2.0
#include "printer_app/copier_driver.h"

#include <array>
#include <cstring>
#include <deque>
#include <sstream>

#include "host/printer_description.h"
#include "printer_app/copier_devices.h"
#include "printer_app/job_printing.h"
#include "printer_app/pappl_keywords.h"
#include "printer_app/web_defaults.h"

namespace tarken::printer_app {
namespace {

// Describes each copier model to PAPPL and routes its documents to PrintCopierJob. CopierDrivers
// supplies the table of names; when a printer is made with one of them, CopierDriverCallback finds
// the model, fills the driver data from fixed values and the model's IppOptions, and returns the
// vendor attributes separately. PostScript then arrives through printfile_cb, which finds the
// AppContext in the driver data's extension, while PDF arrives through a filter that is handed the
// context directly. The driver data keeps pointers into Names() and the IppOptions, so both must
// outlive the printers.
static_assert(kMaxVendorAttributes == PAPPL_MAX_VENDOR);

// Raster pages are asked for at 300 dpi (a 600 dpi colour page is four times the data and prints
// no sharper on paper); 600 dpi is offered too.
constexpr int kResolutions[] = {300, 600};
// 12 points are 12/72 inch, or 4.233 mm, which gives 423.
constexpr int kMargin = 423;  // hundredths of a millimetre: the 12 points that the copier leaves free

// PAPPL measures media in hundredths of a millimetre, so 8.5 inches is 8.5 x 2540 = 21590.
struct MediaSize {
  const char* name;
  int width;  // hundredths of a millimetre
  int length;
};
constexpr MediaSize kMediaSizes[] = {
    {"na_letter_8.5x11in", 21590, 27940}, {"na_legal_8.5x14in", 21590, 35560}, {"na_ledger_11x17in", 27940, 43180},
    {"iso_a4_210x297mm", 21000, 29700},   {"iso_a3_297x420mm", 29700, 42000},
};
constexpr const char* kMediaSource = "auto";

// The copiers' PAPPL names of the models, kept for the program's life as PAPPL keeps the pointers.
std::deque<std::string>& Names() {
  // A deque does not move its elements on push_back, so c_str() pointers taken earlier stay valid.
  // A vector would move its strings when it grows, and short ones carry their characters with
  // them.
  static std::deque<std::string> names;
  return names;
}

// Works only for printers set up by CopierDriverCallback, which stores the context in extension.
// The driver data is a local copy, but the context it points to is the shared one.
AppContext& ContextOf(pappl_job_t* job) {
  pappl_pr_driver_data_t data;
  papplPrinterGetDriverData(papplJobGetPrinter(job), &data);
  return *static_cast<AppContext*>(data.extension);
}

bool PrintPostScript(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
  return PrintCopierJob(ContextOf(job), job, device, DocumentKind::kPostScript);
}

// The finishing templates that CUPS's driverless queues read (finishings-col-database; PAPPL
// 1.3.1 publishes only finishing-col-database, which CUPS does not read): the values of
// finishings-supported.
void AddFinishingTemplates(ipp_t* attributes, const std::vector<std::string>& templates) {
  std::vector<ipp_t*> collections;
  for (const std::string& name : templates) {
    ipp_t* collection = ippNew();
    ippAddString(collection, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "finishing-template", nullptr, name.c_str());
    collections.push_back(collection);
  }
  ippAddCollections(attributes, IPP_TAG_PRINTER, "finishings-col-database", static_cast<int>(collections.size()),
                    const_cast<const ipp_t**>(collections.data()));
  for (ipp_t* collection : collections) ippDelete(collection);
}

// The copier has no panel that the application reaches: a request to identify it is logged.
void Identify(pappl_printer_t* printer, pappl_identify_actions_t, const char* message) {
  papplLogPrinter(printer, PAPPL_LOGLEVEL_INFO, "Identify-Printer: %s", message != nullptr ? message : "");
}

// PAPPL's driver data of the standard attributes, from the table's values on the model (their
// keywords live as long as the context): what each offers, and the model's first-time default.
// PAPPL advertises the finishings it has a bit for; `finishing_templates` receives their keywords.
void FillStandard(const IppOptions& ipp, const options::JobOptions& defaults, pappl_pr_driver_data_t& data,
                  std::vector<std::string>& finishing_templates) {
  data.color_supported = PAPPL_COLOR_MODE_AUTO;
  data.color_default = PAPPL_COLOR_MODE_AUTO;
  data.sides_supported = PAPPL_SIDES_ONE_SIDED;
  data.sides_default = PAPPL_SIDES_ONE_SIDED;
  data.duplex = PAPPL_DUPLEX_NONE;
  data.finishings = PAPPL_FINISHINGS_NONE;
  for (const ModelAttribute& attribute : ipp.standard()) {
    const std::string_view name = attribute.name();
    const std::string default_keyword = attribute.KeywordOf(defaults);
    if (name == "print-color-mode") {
      for (const options::ModelValue& value : attribute.values) data.color_supported |= ColorModeOf(value.keyword);
      if (const pappl_color_mode_t mode = ColorModeOf(default_keyword)) data.color_default = mode;
    } else if (name == "sides") {
      for (const options::ModelValue& value : attribute.values) data.sides_supported |= SidesOf(value.keyword);
      if (data.sides_supported != PAPPL_SIDES_ONE_SIDED) data.duplex = PAPPL_DUPLEX_NORMAL;
      if (const pappl_sides_t sides = SidesOf(default_keyword)) data.sides_default = sides;
    } else if (name == "finishings") {
      for (const options::ModelValue& value : attribute.values) {
        const pappl_finishings_t bit = FinishingOf(value.number);
        if (bit == PAPPL_FINISHINGS_NONE && value.number != IPP_FINISHINGS_NONE) continue;
        data.finishings |= bit;
        finishing_templates.push_back(value.keyword);
      }
    } else if (name == "output-bin") {
      data.num_bin = static_cast<int>(std::min<std::size_t>(attribute.values.size(), PAPPL_MAX_BIN));
      for (int i = 0; i < data.num_bin; ++i) {
        const std::string& keyword = attribute.values[static_cast<std::size_t>(i)].keyword;
        data.bin[i] = keyword.c_str();
        if (keyword == default_keyword) data.bin_default = i;
      }
    } else if (name == "media-type") {
      data.num_type = static_cast<int>(std::min<std::size_t>(attribute.values.size(), PAPPL_MAX_TYPE));
      for (int i = 0; i < data.num_type; ++i)
        data.type[i] = attribute.values[static_cast<std::size_t>(i)].keyword.c_str();
      std::strncpy(data.media_default.type, default_keyword.c_str(), sizeof data.media_default.type - 1);
    }
  }
}

void FillMedia(pappl_pr_driver_data_t& data) {
  data.num_media = static_cast<int>(std::size(kMediaSizes));
  for (int i = 0; i < data.num_media; ++i) data.media[i] = kMediaSizes[i].name;
  data.num_source = 1;
  data.source[0] = kMediaSource;
  pappl_media_col_t& media = data.media_default;
  // The first entry of kMediaSizes is the default size, so reordering that table changes what new
  // printers start with: now US Letter, 21590 by 27940.
  std::strncpy(media.size_name, kMediaSizes[0].name, sizeof media.size_name - 1);
  media.size_width = kMediaSizes[0].width;
  media.size_length = kMediaSizes[0].length;
  media.left_margin = media.right_margin = media.top_margin = media.bottom_margin = kMargin;
  std::strncpy(media.source, kMediaSource, sizeof media.source - 1);
  data.left_right = data.bottom_top = kMargin;
}

// Vendor attributes as PAPPL wants them: NAME-supported lists a choice's keywords (a text has
// none, and the web page then offers a text field), NAME-default the model's default.
ipp_t* VendorAttributes(const IppOptions& ipp, const options::JobOptions& defaults, pappl_pr_driver_data_t& data,
                        const std::vector<std::string>& finishing_templates) {
  ipp_t* attributes = ippNew();
  // The copier renders as its own colour settings say; IPP Everywhere wants the attribute named.
  ippAddString(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "print-rendering-intent-supported", nullptr, "auto");
  ippAddString(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "print-rendering-intent-default", nullptr, "auto");
  if (data.finishings != PAPPL_FINISHINGS_NONE) AddFinishingTemplates(attributes, finishing_templates);
  data.num_vendor = 0;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    data.vendor[data.num_vendor++] = attribute.name.c_str();
    const std::string value = IppOptions::KeywordOf(attribute, defaults);
    if (attribute.option->kind == options::OptionKind::kText) {
      ippAddString(attributes, IPP_TAG_PRINTER, IPP_TAG_TEXT, (attribute.name + "-default").c_str(), nullptr,
                   value.c_str());
      continue;
    }
    std::vector<const char*> keywords;
    for (const IppKeyword& keyword : attribute.keywords) keywords.push_back(keyword.keyword.c_str());
    ippAddStrings(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, (attribute.name + "-supported").c_str(),
                  static_cast<int>(keywords.size()), nullptr, keywords.data());
    ippAddString(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, (attribute.name + "-default").c_str(), nullptr,
                 value.c_str());
  }
  return attributes;
}

// The model's first-time defaults as the option model states them, without loading its plug-in
// on this thread (only the host's thread may).
options::JobOptions ModelDefaults(const options::OptionModel& option_model) {
  options::JobOptions record;
  // Text and numbers are stored differently in the record, so the option's kind picks the setter.
  // A field that no option of the model covers keeps what a new JobOptions holds.
  for (const options::Option& option : option_model.options()) {
    if (option.kind == options::OptionKind::kText) {
      options::SetText(record, option.field, option.default_text);
    } else {
      options::SetWord(record, option.field, option.default_number);
    }
  }
  return record;
}

}  // namespace

std::vector<pappl_pr_driver_t>& CopierDrivers() {
  // Built once, on the first call; the language makes other threads wait until that is done. Later
  // calls return the same table, so the pointers PAPPL keeps stay good.
  static std::vector<pappl_pr_driver_t> drivers = [] {
    std::vector<pappl_pr_driver_t> table;
    for (const host::PrinterDescription& description : host::ModelDescriptions()) {
      Names().push_back(DriverName(description.model));
      // This reference survives the next push_back because the names are in a deque. Each model
      // adds two names: the driver's, then the description.
      const std::string& name = Names().back();
      Names().push_back(description.model_name);
      table.push_back({name.c_str(), Names().back().c_str(), nullptr, nullptr});
    }
    return table;
  }();
  return drivers;
}

bool CopierDriverCallback(pappl_system_t* system, const char* driver_name, const char* device_uri, const char*,
                          pappl_pr_driver_data_t* data, ipp_t** driver_attributes, void* context_data) {
  const int model = ModelOfDriver(driver_name);
  if (model == 0) return false;
  // A printer being added must name a device it may have; one loaded from the state keeps its
  // device, and its jobs say why they cannot reach it.
  if (const std::string why = WhyNotADevice(device_uri != nullptr ? device_uri : "");
      !why.empty() && papplSystemIsRunning(system)) {
    papplLog(system, PAPPL_LOGLEVEL_ERROR, "The printer is not added: %s", why.c_str());
    return false;
  }
  AppContext& context = *static_cast<AppContext*>(context_data);
  const IppOptions& ipp = context.Options(model);
  const options::JobOptions defaults = ModelDefaults(ipp.option_model());

  data->extension = &context;
  data->printfile_cb = PrintPostScript;
  data->rstartjob_cb = StartRasterJob;
  data->rendjob_cb = EndRasterJob;
  data->rstartpage_cb = StartRasterPage;
  data->rendpage_cb = EndRasterPage;
  data->rwriteline_cb = WriteRasterLine;
  data->identify_cb = Identify;
  data->identify_supported = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->identify_default = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->format = "application/postscript";
  const host::PrinterDescription* description = host::FindModelDescription(model);
  std::strncpy(data->make_and_model, description->model_name, sizeof data->make_and_model - 1);
  data->ppm = 30;
  data->ppm_color = 30;
  data->kind = PAPPL_KIND_DOCUMENT;
  data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_8 | PAPPL_PWG_RASTER_TYPE_SGRAY_8 | PAPPL_PWG_RASTER_TYPE_SRGB_8;
  data->num_resolution = static_cast<int>(std::size(kResolutions));
  for (int i = 0; i < data->num_resolution; ++i) data->x_resolution[i] = data->y_resolution[i] = kResolutions[i];
  data->x_default = data->y_default = kResolutions[0];
  FillMedia(*data);
  std::vector<std::string> finishing_templates;
  FillStandard(ipp, defaults, *data, finishing_templates);
  data->media_ready[0] = data->media_default;
  data->orient_default = IPP_ORIENT_PORTRAIT;
  data->quality_default = IPP_QUALITY_NORMAL;
  data->content_default = PAPPL_CONTENT_AUTO;
  data->scaling_default = PAPPL_SCALING_AUTO;
  *driver_attributes = VendorAttributes(ipp, defaults, *data, finishing_templates);
  return true;
}

void SetUpPrinter(pappl_printer_t* printer, void* data) {
  papplPrinterSetMaxCompletedJobs(printer, kKeptCompletedJobs);
  InstallDefaultsPage(printer, *static_cast<AppContext*>(data));
  // Anyone may print (server_access.h): no print group, whatever a state file says.
  papplPrinterSetPrintGroup(printer, nullptr);
  // A server that only this machine reaches announces nothing; PAPPL 1.3.1 announces printers only
  // as the system starts, so one added later is announced here.
  if (!static_cast<const AppContext*>(data)->announces()) {
    papplPrinterSetDNSSDName(printer, nullptr);
  } else if (papplSystemIsRunning(papplPrinterGetSystem(printer))) {
    std::array<char, 256> name{};
    papplPrinterGetDNSSDName(printer, name.data(), name.size());
    papplPrinterSetDNSSDName(printer, name[0] != '\0' ? name.data() : papplPrinterGetName(printer));
  }
}

bool CleanJobs(pappl_system_t* system, void*) {
  papplSystemCleanJobs(system);
  // Returning true keeps the timer running; false would end it after one round.
  return true;
}

// The filter's own data pointer carries the context, so the driver data is not consulted as it is
// for PostScript.
bool PrintPdf(pappl_job_t* job, pappl_device_t* device, void* data) {
  return PrintCopierJob(*static_cast<AppContext*>(data), job, device, DocumentKind::kPdf);
}

bool PrintPostScriptDocument(pappl_job_t* job, pappl_device_t* device, void* data) {
  return PrintCopierJob(*static_cast<AppContext*>(data), job, device, DocumentKind::kPostScript);
}

}  // namespace tarken::printer_app
