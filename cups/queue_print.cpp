#include "cups/queue_print.h"

#include <cerrno>
#include <utility>

#include "cups/cups_error.h"
#include "platform/spool_sink.h"

namespace tarken::cups {
namespace {

constexpr int kConnectTimeoutMs = 30000;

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
  JobSink(QueuePrinter& printer, std::string title) : printer_(printer), title_(std::move(title)) {}

  int Open() override {
    const ipp_status_t created = cupsCreateDestJob(printer_.http_.get(), printer_.destination_.get(),
                                                   printer_.info_.get(), &job_id_, title_.c_str(), 0, nullptr);
    if (created > IPP_STATUS_OK_CONFLICTING) return Fail("the queue " + printer_.queue_ + " refused the job");
    if (cupsStartDestDocument(printer_.http_.get(), printer_.destination_.get(), printer_.info_.get(), job_id_,
                              title_.c_str(), CUPS_FORMAT_POSTSCRIPT, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
      const int error = Fail("the queue " + printer_.queue_ + " refused the document");
      Abandon();
      return error;
    }
    return 0;
  }

  int Write(const char* data, std::size_t size) override {
    if (cupsWriteRequestData(printer_.http_.get(), data, size) != HTTP_STATUS_CONTINUE) {
      return Fail("the job was cut off on its way to " + printer_.queue_);
    }
    return 0;
  }

  int Finish() override {
    if (cupsFinishDestDocument(printer_.http_.get(), printer_.destination_.get(), printer_.info_.get()) >
        IPP_STATUS_OK_CONFLICTING) {
      return Fail("the queue " + printer_.queue_ + " did not take the job");
    }
    return 0;
  }

  // A server that cannot be reached any more cannot be asked either; its job never got its whole
  // document, so it does not print as if complete.
  void Abandon() override {
    if (job_id_ == 0) return;
    try {
      printer_.Connect();
      cupsCancelDestJob(printer_.http_.get(), printer_.destination_.get(), job_id_);
    } catch (const CupsError&) {
    }
  }

  int job_id() const { return job_id_; }
  // What the server said about the failure; empty while there was none.
  const std::string& failure() const { return failure_; }

 private:
  int Fail(const std::string& what) {
    failure_ = what + ": " + LastCupsError();
    return EIO;
  }

  QueuePrinter& printer_;
  std::string title_;
  int job_id_ = 0;
  std::string failure_;
};

QueuePrinter::QueuePrinter(const std::string& queue)
    : queue_(queue), destination_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr)) {
  if (destination_ == nullptr) {
    throw CupsError("no queue named " + queue + " on the print server " + cupsServer() + ": " + LastCupsError());
  }
  Connect();
}

QueuePrinter::~QueuePrinter() = default;

void QueuePrinter::Connect() {
  info_.reset();
  http_.reset(cupsConnectDest(destination_.get(), CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, nullptr, 0,
                              nullptr, nullptr));
  if (http_ == nullptr) throw CupsError("cannot reach the queue " + queue_ + ": " + LastCupsError());
  info_.reset(cupsCopyDestInfo(http_.get(), destination_.get()));
  if (info_ == nullptr) throw CupsError("cannot ask the queue " + queue_ + " what it takes: " + LastCupsError());
}

int QueuePrinter::Print(host::PluginSession& session, host::PrintRequest request) {
  // A document from standard input has no file name to be its job's name.
  JobSink sink(*this, request.title.empty() ? request.input_name : request.title);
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

}  // namespace tarken::cups
