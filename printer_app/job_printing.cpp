// SPDX-License-Identifier: Apache-2.0
#include "printer_app/job_printing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix_io.h"
#include "printer_app/copier_devices.h"
#include "printer_app/job_order.h"
#include "printer_app/pappl_keywords.h"
#include "printer_app/pdf_to_postscript.h"
#include "printer_app/printer_defaults.h"
#include "printer_app/raster_postscript.h"
#include "printer_app/scratch_output.h"

namespace tarken::printer_app {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kDeviceChunk = 64 * 1024;
constexpr std::string_view kPageComment = "%%Page:";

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

// The job's own choices: its vendor attributes' values and its standard attributes' keywords
// (finishings also as finishings-col templates).
IppChoices JobChoices(const IppOptions& ipp, pappl_job_t* job) {
  IppChoices choices;
  for (const VendorAttribute& attribute : ipp.vendor()) {
    if (ipp_attribute_t* value = papplJobGetAttribute(job, attribute.name.c_str()))
      choices.vendor[attribute.name] = ValueText(value);
  }
  for (const ModelAttribute& attribute : ipp.standard()) {
    if (ipp_attribute_t* value = papplJobGetAttribute(job, attribute.name())) {
      choices.standard[attribute.name()] = ValueText(value);
    }
  }
  if (ipp_attribute_t* collections = papplJobGetAttribute(job, "finishings-col");
      collections != nullptr && choices.standard.count("finishings") == 0) {
    std::string templates;
    for (int i = 0; i < ippGetCount(collections); ++i) {
      ipp_attribute_t* name = ippFindAttribute(ippGetCollection(collections, i), "finishing-template", IPP_TAG_ZERO);
      if (name != nullptr) templates += (templates.empty() ? "" : ",") + ValueText(name);
    }
    if (!templates.empty()) choices.standard["finishings"] = templates;
  }
  return choices;
}

options::JobOptions JobRecord(AppContext& context, int model, const options::JobOptions& first_time, pappl_job_t* job) {
  const IppOptions& ipp = context.Options(model);
  if (papplJobGetAttribute(job, ipp.PasswordName().c_str()) != nullptr) {
    throw JobError(
        "password is never taken from a job: job attributes are shown to anyone who asks; print with "
        "`tarken print`, which writes it from your own settings");
  }
  const char* user = papplJobGetUsername(job);
  try {
    // The printer's defaults make the record before the job's change, as a queue's defaults do for
    // the filter; the job's own values are the change that the rules settle or refuse.
    std::vector<std::string> notices;
    options::JobOptions record = ipp.JobRecord(first_time, CurrentDefaults(ipp, papplJobGetPrinter(job)),
                                               JobChoices(ipp, job), user != nullptr ? user : "", notices);
    for (const std::string& notice : notices) papplLogJob(job, PAPPL_LOGLEVEL_INFO, "set %s", notice.c_str());
    return record;
  } catch (const options::OptionError& error) {
    throw JobError(error.what());
  }
}

// What every job of the printer needs before its document is printed: the record, made and checked
// before anything reaches the device.
struct JobSetup {
  int model = 0;
  options::JobOptions record;
  int copies = 1;
  std::string stem;  // the job's own files start so, beside its document
};

JobSetup SetUpJob(AppContext& context, pappl_job_t* job, const pappl_pr_options_t& print_options) {
  pappl_printer_t* printer = papplJobGetPrinter(job);
  JobSetup setup;
  setup.model = ModelOfDriver(papplPrinterGetDriverName(printer));
  if (setup.model == 0) throw std::runtime_error("the printer's driver is not one of the copiers'");
  setup.record = JobRecord(context, setup.model, context.FirstTimeDefaults(setup.model), job);
  setup.copies = print_options.copies > 0 ? print_options.copies : 1;
  // A raster job may come without a document file (PAPPL reads it from the client as it prints).
  setup.stem = context.spool_folder() + "/tarken-p" + std::to_string(papplPrinterGetID(printer)) + "-j" +
               std::to_string(papplJobGetID(job));
  return setup;
}

// The line that asks the copier for the copies, in the document's setup before its first page.
std::string CopiesRequest(int copies) {
  return "%%BeginFeature: *NumCopies " + std::to_string(copies) + "\n<< /NumCopies " + std::to_string(copies) +
         " >> setpagedevice\n%%EndFeature\n";
}

void Write(pappl_device_t* device, const char* data, std::size_t size) {
  if (size > 0 && papplDeviceWrite(device, data, size) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("the printer's device did not take the job");
  }
}

// Sends the printed job; with more than one copy the request for them goes before the first page.
void SendToDevice(const std::string& path, pappl_device_t* device, int copies) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the printed job: " + std::string(std::strerror(errno)));
  if (copies > 1) {
    bool asked = false;
    for (std::string line; !asked && std::getline(in, line);) {
      if (line.starts_with(kPageComment)) {
        const std::string request = CopiesRequest(copies);
        Write(device, request.data(), request.size());
        asked = true;
      }
      line += in.eof() ? "" : "\n";
      Write(device, line.data(), line.size());
    }
  }
  std::vector<char> buffer(kDeviceChunk);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    Write(device, buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("cannot read the printed job");
  papplDeviceFlush(device);
}

// Prints a PostScript file of the job through the plug-in and sends it to the device. Returns the
// pages printed.
unsigned PrintAndSend(AppContext& context, pappl_job_t* job, pappl_device_t* device, const JobSetup& setup,
                      const std::string& input) {
  const JobFile printed(setup.stem + "-printed.ps");
  host::PrintedJob result;
  context.host().Run([&] {
    const platform::FileDescriptor file(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
      throw std::runtime_error("cannot read the job's document: " + std::string(std::strerror(errno)));
    ScratchOutput output(printed.path());
    host::PrintRequest request;
    request.input = file.get();
    request.input_name = "the job's document";
    request.output = output.route();
    request.title = papplJobGetName(job) != nullptr ? papplJobGetName(job) : "";
    // A document's own ticket lines are treated as the print service's filter treats them.
    request.ticket_rule = host::TicketRule::kKeepWhole;
    result = context.Printer(setup.model).Print(setup.record, request);
  });
  if (!result.ticket_not_kept.empty()) {
    papplLogJob(job, PAPPL_LOGLEVEL_WARN, "%s: the job got its own ticket", result.ticket_not_kept.c_str());
  }
  BeginDeviceJob(device, job);
  SendToDevice(printed.path(), device, setup.copies);
  if (!EndDeviceJob(device)) throw std::runtime_error("the copier did not take the whole job");
  return result.pages;
}

void PrintDocument(AppContext& context, pappl_job_t* job, pappl_device_t* device, DocumentKind kind) {
  const std::unique_ptr<pappl_pr_options_t, PrintOptionsDeleter> print_options(
      papplJobCreatePrintOptions(job, 0, true));
  const JobSetup setup = SetUpJob(context, job, *print_options);
  std::unique_ptr<JobFile> converted;
  if (kind == DocumentKind::kPdf) {
    converted = std::make_unique<JobFile>(setup.stem + "-document.ps");
    PdfToPostScript(papplJobGetFilename(job), converted->path());
  }
  const unsigned pages =
      PrintAndSend(context, job, device, setup, converted ? converted->path() : papplJobGetFilename(job));
  papplJobSetImpressions(job, static_cast<int>(pages));
  papplJobSetImpressionsCompleted(job, static_cast<int>(pages));
}

// Reports why the job did not print, in its state and the log.
bool Failed(pappl_job_t* job, const std::exception& error, bool bad_values) {
  if (bad_values) papplJobSetReasons(job, PAPPL_JREASON_ERRORS_DETECTED, PAPPL_JREASON_NONE);
  papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", error.what());
  papplJobSetMessage(job, "%s", error.what());
  return false;
}

template <typename Work>
bool Guarded(pappl_job_t* job, Work&& work) {
  try {
    work();
    return true;
  } catch (const JobError& error) {
    return Failed(job, error, true);
  } catch (const std::exception& error) {
    return Failed(job, error, false);
  }
}

AppContext& ContextOf(pappl_job_t* job) {
  pappl_pr_driver_data_t data;
  papplPrinterGetDriverData(papplJobGetPrinter(job), &data);
  return *static_cast<AppContext*>(data.extension);
}

// A raster job on its way: the PostScript that its pages become.
struct RasterJob {
  JobSetup setup;
  std::unique_ptr<JobFile> file;
  std::unique_ptr<RasterPostScript> document;
  // An image's copies come from PAPPL as pages; the copier makes them instead.
  bool image = false;
  bool skipping = false;
  bool failed = false;  // a page did not make it: nothing is sent
};

// A later start of a job by PAPPL, or the start of one printed already: its raster callbacks
// leave the job alone.
thread_local bool g_not_first = false;

RasterJob* RasterOf(pappl_job_t* job) { return static_cast<RasterJob*>(papplJobGetData(job)); }

int PrinterId(pappl_job_t* job) { return papplPrinterGetID(papplJobGetPrinter(job)); }

// Whether this start prints the job; when not, `printed` says how the one that did ended.
bool FirstStart(AppContext& context, pappl_job_t* job, bool& printed) {
  if (context.turns().Claim(PrinterId(job), papplJobGetID(job), printed)) return true;
  papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Printed already, before a job that came later or by another start.");
  return false;
}

// In the job's turn on the device (job_order.h): the older jobs that still wait print first, then
// `send` sends the job's own. Only older documents in a file can: a raster job that PAPPL reads
// from its client prints when PAPPL starts it.
struct DeviceCloser {
  void operator()(pappl_device_t* device) const { papplDeviceClose(device); }
};

void DeviceError(const char* message, void* job) {
  papplLogJob(static_cast<pappl_job_t*>(job), PAPPL_LOGLEVEL_ERROR, "%s", message);
}

bool InTurn(AppContext& context, pappl_job_t* job, const std::function<bool(pappl_device_t*)>& send) {
  JobTurns& turns = context.turns();
  const int printer = PrinterId(job);
  turns.TakeTurn(printer, papplJobGetID(job));
  context.RequestSave();
  // The turn's own device: the one PAPPL hands a job may be closed by then, when PAPPL started
  // the job beside another.
  const char* uri = papplPrinterGetDeviceURI(papplJobGetPrinter(job));
  const std::unique_ptr<pappl_device_t, DeviceCloser> opened(
      papplDeviceOpen(uri, papplJobGetName(job), DeviceError, job));
  pappl_device_t* device = opened.get();
  if (device == nullptr) {
    turns.Finish(printer, papplJobGetID(job), false);
    turns.GiveTurn(printer);
    papplJobSetMessage(job, "cannot open the printer's device %s", uri);
    return false;
  }
  for (bool again = true; again;) {
    again = false;
    for (pappl_job_t* older : OlderWaitingJobs(papplJobGetPrinter(job), job)) {
      const std::string format = papplJobGetFormat(older) != nullptr ? papplJobGetFormat(older) : "";
      const bool pdf = format == "application/pdf";
      if ((!pdf && format != "application/postscript") || papplJobGetFilename(older) == nullptr) continue;
      const JobTurns::Older claim = turns.ClaimOlder(printer, papplJobGetID(older));
      if (claim == JobTurns::Older::kGiveWay) {
        turns.GiveTurn(printer);
        turns.TakeTurn(printer, papplJobGetID(job));
        again = true;
        break;
      }
      if (claim == JobTurns::Older::kDone) continue;
      papplLogJob(older, PAPPL_LOGLEVEL_INFO, "Printing before job %d, which came later.", papplJobGetID(job));
      turns.Finish(printer, papplJobGetID(older), Guarded(older, [&] {
                     PrintDocument(context, older, device, pdf ? DocumentKind::kPdf : DocumentKind::kPostScript);
                   }));
    }
  }
  const bool printed = send(device);
  turns.Finish(printer, papplJobGetID(job), printed);
  turns.GiveTurn(printer);
  return printed;
}

}  // namespace

bool PrintCopierJob(AppContext& context, pappl_job_t* job, pappl_device_t*, DocumentKind kind) {
  bool printed = false;
  if (!FirstStart(context, job, printed)) return printed;
  return InTurn(context, job, [&](pappl_device_t* device) {
    return Guarded(job, [&] { PrintDocument(context, job, device, kind); });
  });
}

bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*) {
  AppContext& context = ContextOf(job);
  bool printed = false;
  g_not_first = !FirstStart(context, job, printed);
  if (g_not_first) return printed;
  auto raster = std::make_unique<RasterJob>();
  const bool started = Guarded(job, [&] {
    raster->setup = SetUpJob(context, job, *options);
    const std::string format = papplJobGetFormat(job) != nullptr ? papplJobGetFormat(job) : "";
    raster->image = format == "image/jpeg" || format == "image/png";
    raster->file = std::make_unique<JobFile>(raster->setup.stem + "-raster.ps");
    raster->document = std::make_unique<RasterPostScript>(raster->file->path(),
                                                          papplJobGetName(job) != nullptr ? papplJobGetName(job) : "");
  });
  if (!started) {
    context.turns().Finish(PrinterId(job), papplJobGetID(job), false);
    return false;
  }
  papplJobSetData(job, raster.release());
  return true;
}

bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned) {
  if (g_not_first) return true;
  RasterJob& raster = *RasterOf(job);
  raster.skipping = raster.image && raster.document->pages() > 0;
  if (raster.skipping) return true;
  raster.failed = raster.failed || !Guarded(job, [&] { raster.document->StartPage(options->header); });
  return !raster.failed;
}

bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned, const unsigned char* line) {
  if (g_not_first) return true;
  RasterJob& raster = *RasterOf(job);
  if (raster.skipping) return true;
  raster.failed = raster.failed || !Guarded(job, [&] { raster.document->WriteLine(line); });
  return !raster.failed;
}

bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
  if (g_not_first) return true;
  RasterJob& raster = *RasterOf(job);
  if (raster.skipping) return true;
  raster.failed = raster.failed || !Guarded(job, [&] { raster.document->EndPage(); });
  return !raster.failed;
}

bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  if (g_not_first) return true;
  const std::unique_ptr<RasterJob> raster(RasterOf(job));
  papplJobSetData(job, nullptr);
  AppContext& context = ContextOf(job);
  if (!raster) return false;
  return InTurn(context, job, [&](pappl_device_t* device) {
    return !raster->failed && !papplJobIsCanceled(job) && Guarded(job, [&] {
      raster->document->Finish();
      PrintAndSend(context, job, device, raster->setup, raster->file->path());
    });
  });
}

}  // namespace tarken::printer_app
