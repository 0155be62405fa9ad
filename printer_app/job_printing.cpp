// SPDX-License-Identifier: Apache-2.0
#include "printer_app/job_printing.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/posix_io.h"
#include "printer_app/pdf_to_postscript.h"

namespace tarken::printer_app {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kDeviceChunk = 64 * 1024;

// The job's own attributes or the printer's defaults do not make a record.
class JobError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file of the job's that is removed when the job ends.
class JobFile {
 public:
  explicit JobFile(std::string path) : path_(std::move(path)) {}
  ~JobFile() { ::unlink(path_.c_str()); }
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct PrintOptionsDeleter {
  void operator()(pappl_pr_options_t* options) const { papplJobDeletePrintOptions(options); }
};
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

std::string ValueText(ipp_attribute_t* attribute) {
  std::array<char, 1024> text{};
  ippAttributeString(attribute, text.data(), text.size());
  return text.data();
}

const char* ColorModeKeyword(pappl_color_mode_t mode) {
  switch (mode) {
    case PAPPL_COLOR_MODE_MONOCHROME:
      return "monochrome";
    case PAPPL_COLOR_MODE_PROCESS_MONOCHROME:
      return "process-monochrome";
    case PAPPL_COLOR_MODE_AUTO_MONOCHROME:
      return "auto-monochrome";
    case PAPPL_COLOR_MODE_BI_LEVEL:
      return "bi-level";
    case PAPPL_COLOR_MODE_COLOR:
      return "color";
    default:
      return "auto";
  }
}

const char* SidesKeyword(pappl_sides_t sides) {
  switch (sides) {
    case PAPPL_SIDES_TWO_SIDED_LONG_EDGE:
      return "two-sided-long-edge";
    case PAPPL_SIDES_TWO_SIDED_SHORT_EDGE:
      return "two-sided-short-edge";
    default:
      return "one-sided";
  }
}

// The keywords of the standard attributes in force for the job: PAPPL resolves the job's own
// values over the printer's defaults, except for the document handling, read here the same way.
std::map<std::string, std::string> StandardValues(const pappl_pr_options_t& options, pappl_job_t* job,
                                                  ipp_t* printer_attributes) {
  std::map<std::string, std::string> values = {
      {"print-color-mode", ColorModeKeyword(options.print_color_mode)},
      {"sides", SidesKeyword(options.sides)},
      {"finishings", (options.finishings & PAPPL_FINISHINGS_STAPLE) != 0 ? "staple" : "none"},
      {"output-bin", options.output_bin},
      {"media-type", options.media.type},
  };
  ipp_attribute_t* handling = papplJobGetAttribute(job, "multiple-document-handling");
  if (handling == nullptr)
    handling = ippFindAttribute(printer_attributes, "multiple-document-handling-default", IPP_TAG_ZERO);
  if (handling != nullptr) values["multiple-document-handling"] = ValueText(handling);
  return values;
}

options::JobOptions JobRecord(AppContext& context, int model, const options::JobOptions& defaults, pappl_job_t* job,
                              const pappl_pr_options_t& print_options) {
  pappl_printer_t* printer = papplJobGetPrinter(job);
  // PAPPL hands a job no vendor default of the printer: they are read from its driver attributes.
  const std::unique_ptr<ipp_t, IppDeleter> printer_attributes(papplPrinterGetDriverAttributes(printer));
  const IppOptions& ipp = context.Options(model);
  if (papplJobGetAttribute(job, IppName(ipp.option_model().Get(options::Field::Password).name).c_str()) != nullptr) {
    throw JobError(
        "password is never taken from a job: job attributes are shown to anyone who asks; print with "
        "`tarken print`, which writes it from your own settings");
  }
  std::map<std::string, std::string> vendor_defaults, job_vendor;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    if (ipp_attribute_t* value =
            ippFindAttribute(printer_attributes.get(), (attribute.name + "-default").c_str(), IPP_TAG_ZERO)) {
      vendor_defaults[attribute.name] = ValueText(value);
    }
    if (ipp_attribute_t* value = papplJobGetAttribute(job, attribute.name.c_str()))
      job_vendor[attribute.name] = ValueText(value);
  }
  const char* user = papplJobGetUsername(job);
  try {
    return ipp.JobRecord(defaults, vendor_defaults, job_vendor,
                         StandardValues(print_options, job, printer_attributes.get()), user != nullptr ? user : "");
  } catch (const options::OptionError& error) {
    throw JobError(error.what());
  }
}

void SendToDevice(const std::string& path, pappl_device_t* device) {
  const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw std::runtime_error("cannot read the printed job: " + std::string(std::strerror(errno)));
  std::array<char, kDeviceChunk> buffer{};
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw std::runtime_error("cannot read the printed job: " + std::string(std::strerror(errno)));
    if (count == 0) break;
    if (papplDeviceWrite(device, buffer.data(), static_cast<std::size_t>(count)) != count) {
      throw std::runtime_error("the printer's device did not take the job");
    }
  }
  papplDeviceFlush(device);
}

struct DeviceCloser {
  void operator()(pappl_device_t* device) const { papplDeviceClose(device); }
};

void DeviceError(const char* message, void* job) {
  papplLogJob(static_cast<pappl_job_t*>(job), PAPPL_LOGLEVEL_ERROR, "%s", message);
}

void PrintJob(AppContext& context, pappl_job_t* job, DocumentKind kind) {
  const int model = ModelOfDriver(papplPrinterGetDriverName(papplJobGetPrinter(job)));
  if (model == 0) throw std::runtime_error("the printer's driver is not one of the copiers'");
  const std::unique_ptr<pappl_pr_options_t, PrintOptionsDeleter> print_options(
      papplJobCreatePrintOptions(job, 0, true));

  pappl_printer_t* printer = papplJobGetPrinter(job);
  // The record is made, and every value checked, before the device is opened.
  options::JobOptions record;
  context.host().Run(
      [&] { record = JobRecord(context, model, context.Printer(model).defaults(), job, *print_options); });

  const fs::path document = papplJobGetFilename(job);
  const std::string stem = (document.parent_path() / ("tarken-p" + std::to_string(papplPrinterGetID(printer)) + "-j" +
                                                      std::to_string(papplJobGetID(job))))
                               .string();
  std::unique_ptr<JobFile> converted;
  if (kind == DocumentKind::kPdf) {
    converted = std::make_unique<JobFile>(stem + "-document.ps");
    PdfToPostScript(document.string(), converted->path());
  }
  const std::string input = converted ? converted->path() : document.string();
  const JobFile printed(stem + "-printed.ps");
  const std::unique_ptr<pappl_device_t, DeviceCloser> device(
      papplDeviceOpen(papplPrinterGetDeviceURI(printer), papplJobGetName(job), DeviceError, job));
  if (!device)
    throw std::runtime_error(std::string("cannot open the printer's device ") + papplPrinterGetDeviceURI(printer));
  const int copies = print_options->copies > 0 ? print_options->copies : 1;
  for (int copy = 0; copy < copies && !papplJobIsCanceled(job); ++copy) {
    unsigned pages = 0;
    context.host().Run([&] {
      const platform::FileDescriptor file(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
      if (file.get() < 0)
        throw std::runtime_error("cannot read the job's document: " + std::string(std::strerror(errno)));
      host::PrintRequest request;
      request.input = file.get();
      request.input_name = "the job's document";
      request.output = printed.path();
      request.title = papplJobGetName(job) != nullptr ? papplJobGetName(job) : "";
      pages = context.Printer(model).Print(record, request).pages;
    });
    SendToDevice(printed.path(), device.get());
    papplJobSetImpressionsCompleted(job, static_cast<int>(pages));
  }
}

}  // namespace

namespace {

bool PrintClaimedJob(AppContext& context, pappl_job_t* job, DocumentKind kind) {
  try {
    PrintJob(context, job, kind);
    return true;
  } catch (const JobError& error) {
    papplJobSetReasons(job, PAPPL_JREASON_ERRORS_DETECTED, PAPPL_JREASON_NONE);
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", error.what());
    papplJobSetMessage(job, "%s", error.what());
    return false;
  } catch (const std::exception& error) {
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", error.what());
    papplJobSetMessage(job, "%s", error.what());
    return false;
  }
}

}  // namespace

bool PrintCopierJob(AppContext& context, pappl_job_t* job, pappl_device_t*, DocumentKind kind) {
  const AppContext::ClaimResult claim = context.Claim(papplPrinterGetID(papplJobGetPrinter(job)), papplJobGetID(job));
  if (!claim.first) {
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "PAPPL started the job twice; it prints once");
    return claim.claim->Wait();
  }
  const bool printed = PrintClaimedJob(context, job, kind);
  claim.claim->Finish(printed);
  return printed;
}

}  // namespace tarken::printer_app
