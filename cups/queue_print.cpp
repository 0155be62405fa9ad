// SPDX-License-Identifier: Apache-2.0
#include "cups/queue_print.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "cups/broken_pipes_ignored.h"
#include "cups/cups_error.h"
#include "cups/interruption_watch.h"
#include "platform/spool_sink.h"

namespace tarken::cups {
namespace {

// Names the queue's route among the spooler's outputs while one of its jobs is printed.
class SpoolRoute {
 public:
  SpoolRoute(std::string output, platform::SpoolSink& sink) : output_(std::move(output)) {
    platform::RouteSpoolOutput(output_, &sink);
  }
  ~SpoolRoute() { platform::RouteSpoolOutput(output_, nullptr); }
  SpoolRoute(const SpoolRoute&) = delete;
  SpoolRoute& operator=(const SpoolRoute&) = delete;

  const std::string& output() const { return output_; }

 private:
  std::string output_;
};

}  // namespace

// One job of the queue as the spooler's sink: opening creates the job and starts its document,
// the spooler's blocks go into the document request, finishing ends it; an abandoned job is
// cancelled on a new connection, since the old one is in the middle of a request.
class QueuePrinter::JobSink final : public platform::SpoolSink {
 public:
  JobSink(QueuePrinter& printer, std::string title,
          const std::vector<std::pair<std::string, std::string>>& job_attributes,
          const char* format = CUPS_FORMAT_POSTSCRIPT)
      : printer_(printer), title_(std::move(title)), format_(format) {
    for (const auto& [name, value] : job_attributes) {
      attribute_count_ = cupsAddOption(name.c_str(), value.c_str(), attribute_count_, &attributes_);
    }
  }
  ~JobSink() override { cupsFreeOptions(attribute_count_, attributes_); }
  JobSink(const JobSink&) = delete;
  JobSink& operator=(const JobSink&) = delete;

  int Open() override {
    const char* queue = printer_.queue_.c_str();
    job_id_ = CreateJob();
    if (watch_ != nullptr) watch_->Watch(job_id_);
    if (job_id_ == 0) return Fail("the queue " + printer_.queue_ + " refused the job");
    if (cupsStartDocument(printer_.connection_->get(), queue, job_id_, title_.c_str(), format_, 1) !=
        HTTP_STATUS_CONTINUE) {
      const int error = Fail("the queue " + printer_.queue_ + " refused the document");
      Abandon();
      return error;
    }
    return 0;
  }

  int Write(const char* data, std::size_t size) override {
    if (cupsWriteRequestData(printer_.connection_->get(), data, size) != HTTP_STATUS_CONTINUE) {
      return Fail("the job was cut off on its way to " + printer_.queue_);
    }
    return 0;
  }

  int Finish() override {
    if (cupsFinishDocument(printer_.connection_->get(), printer_.queue_.c_str()) > IPP_STATUS_OK_CONFLICTING) {
      return Fail("the queue " + printer_.queue_ + " did not take the job");
    }
    return 0;
  }

  // A server that cannot be reached any more cannot be asked either; its job never got its whole
  // document, so it does not print as if complete.
  void Abandon() override {
    if (job_id_ == 0) return;
    try {
      printer_.own_connection_ = std::make_unique<ServerConnection>();
      printer_.connection_ = printer_.own_connection_.get();
      cupsCancelJob2(printer_.connection_->get(), printer_.queue_.c_str(), job_id_, 0);
    } catch (const CupsError&) {
    }
  }

  int job_id() const { return job_id_; }
  // The watch that cancels the job when the print is interrupted.
  void WatchedBy(InterruptionWatch& watch) { watch_ = &watch; }
  // What the server said about the failure; empty while there was none.
  const std::string& failure() const { return failure_; }

 private:
  // Creates the job with its attributes and returns its id; 0 when the server refused it. Asks
  // nothing else of the server (libcups's cupsCreateJob asks first for the queue's attributes).
  int CreateJob() {
    IppMessage request = PrinterRequest(IPP_OP_CREATE_JOB, printer_.queue_);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
    cupsEncodeOptions2(request.get(), attribute_count_, attributes_, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request.get(), attribute_count_, attributes_, IPP_TAG_JOB);
    const std::string resource = "/printers/" + printer_.queue_;
    const IppMessage answer(cupsDoRequest(printer_.connection_->get(), request.release(), resource.c_str()));
    if (answer == nullptr || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) return 0;
    ipp_attribute_t* job_id = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    return job_id == nullptr ? 0 : ippGetInteger(job_id, 0);
  }

  int Fail(const std::string& what) {
    failure_ = what + ": " + printer_.connection_->FailureCause();
    return EIO;
  }

  QueuePrinter& printer_;
  std::string title_;
  const char* format_;
  int attribute_count_ = 0;
  cups_option_t* attributes_ = nullptr;
  int job_id_ = 0;
  InterruptionWatch* watch_ = nullptr;
  std::string failure_;
};

QueuePrinter::QueuePrinter(const std::string& queue) : queue_(queue), connection_(&ServerConnection::Shared()) {}

QueuePrinter::~QueuePrinter() {
  const BrokenPipesIgnored ignored;
  own_connection_.reset();
}

int QueuePrinter::Print(host::PluginSession& session, host::PrintRequest request,
                        const std::vector<std::pair<std::string, std::string>>& job_attributes) {
  const BrokenPipesIgnored ignored;
  // A document from standard input has no file name to be its job's name.
  JobSink sink(*this, request.title.empty() ? request.input_name : request.title, job_attributes);
  InterruptionWatch watch(queue_);
  sink.WatchedBy(watch);
  const SpoolRoute route("print service queue " + queue_, sink);
  request.output = route.output();
  try {
    host::PrintDocument(session, request);
  } catch (const host::HostError&) {
    if (!sink.failure().empty()) throw CupsError(sink.failure());
    throw;
  }
  return sink.job_id();
}

int QueuePrinter::PrintAsIs(int input, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& job_attributes) {
  const BrokenPipesIgnored ignored;
  JobSink sink(*this, title, job_attributes, CUPS_FORMAT_AUTO);
  InterruptionWatch watch(queue_);
  sink.WatchedBy(watch);
  const auto fail = [&](const std::string& what) {
    if (sink.failure().empty()) throw CupsError(what);
    throw CupsError(sink.failure());
  };
  if (sink.Open() != 0) fail("the queue " + queue_ + " refused the job");
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(input, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string cause = std::strerror(errno);
      sink.Abandon();
      throw CupsError("cannot read " + title + ": " + cause);
    }
    if (got == 0) break;
    if (sink.Write(block, static_cast<std::size_t>(got)) != 0) {
      sink.Abandon();
      fail("the job was cut off on its way to " + queue_);
    }
  }
  if (sink.Finish() != 0) fail("the queue " + queue_ + " did not take the job");
  return sink.job_id();
}

}  // namespace tarken::cups
