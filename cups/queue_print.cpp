#include "cups/queue_print.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include "cups/cups_error.h"
#include "cups/queue_directory.h"
#include "platform/spool_sink.h"

namespace tarken::cups {
namespace {

// The interrupting signals, caught while a job is on its way so that it can be cancelled.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t interrupted_by = 0;

extern "C" void NoteInterruption(int signal_number) { interrupted_by = signal_number; }

// Catches the interrupting signals for its lifetime, without SA_RESTART so that a blocked write
// returns; at its end the previous handlers come back and a caught signal is raised again.
class InterruptionWatch {
 public:
  InterruptionWatch() {
    interrupted_by = 0;
    struct sigaction action {};
    action.sa_handler = NoteInterruption;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kInterruptions); ++i) sigaction(kInterruptions[i], &action, &previous_[i]);
  }
  ~InterruptionWatch() {
    for (std::size_t i = 0; i < std::size(kInterruptions); ++i) sigaction(kInterruptions[i], &previous_[i], nullptr);
    if (interrupted_by != 0) std::raise(interrupted_by);
  }
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

  static bool Interrupted() { return interrupted_by != 0; }

 private:
  struct sigaction previous_[std::size(kInterruptions)] {};
};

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
          const std::vector<std::pair<std::string, std::string>>& job_attributes)
      : printer_(printer), title_(std::move(title)) {
    for (const auto& [name, value] : job_attributes) {
      attribute_count_ = cupsAddOption(name.c_str(), value.c_str(), attribute_count_, &attributes_);
    }
  }
  ~JobSink() override { cupsFreeOptions(attribute_count_, attributes_); }
  JobSink(const JobSink&) = delete;
  JobSink& operator=(const JobSink&) = delete;

  int Open() override {
    const ipp_status_t created =
        cupsCreateDestJob(printer_.connection_->get(), printer_.destination_.get(), printer_.info_.get(), &job_id_,
                          title_.c_str(), attribute_count_, attributes_);
    if (created > IPP_STATUS_OK_CONFLICTING) return Fail("the queue " + printer_.queue_ + " refused the job");
    if (cupsStartDestDocument(printer_.connection_->get(), printer_.destination_.get(), printer_.info_.get(), job_id_,
                              title_.c_str(), CUPS_FORMAT_POSTSCRIPT, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
      const int error = Fail("the queue " + printer_.queue_ + " refused the document");
      Abandon();
      return error;
    }
    return 0;
  }

  int Write(const char* data, std::size_t size) override {
    if (InterruptionWatch::Interrupted()) return Fail("the print was interrupted");
    if (cupsWriteRequestData(printer_.connection_->get(), data, size) != HTTP_STATUS_CONTINUE) {
      return Fail("the job was cut off on its way to " + printer_.queue_);
    }
    return 0;
  }

  int Finish() override {
    if (cupsFinishDestDocument(printer_.connection_->get(), printer_.destination_.get(), printer_.info_.get()) >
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
      printer_.connection_ = std::make_unique<ServerConnection>();
      cupsCancelDestJob(printer_.connection_->get(), printer_.destination_.get(), job_id_);
    } catch (const CupsError&) {
    }
  }

  int job_id() const { return job_id_; }
  // What the server said about the failure; empty while there was none.
  const std::string& failure() const { return failure_; }

 private:
  int Fail(const std::string& what) {
    failure_ = what + ": " + (InterruptionWatch::Interrupted() ? "interrupted" : printer_.connection_->FailureCause());
    return EIO;
  }

  QueuePrinter& printer_;
  std::string title_;
  int attribute_count_ = 0;
  cups_option_t* attributes_ = nullptr;
  int job_id_ = 0;
  std::string failure_;
};

QueuePrinter::QueuePrinter(const std::string& queue)
    : queue_(queue), connection_(std::make_unique<ServerConnection>()) {
  destination_ = FindDestination(*connection_, queue);
  if (destination_ == nullptr) throw CupsError("no queue named " + queue + " on the print server " + PrintServerName());
  info_.reset(cupsCopyDestInfo(connection_->get(), destination_.get()));
  if (info_ == nullptr) {
    throw CupsError("cannot ask the queue " + queue + " what it takes: " + connection_->FailureCause());
  }
}

QueuePrinter::~QueuePrinter() = default;

int QueuePrinter::Print(host::PluginSession& session, host::PrintRequest request,
                        const std::vector<std::pair<std::string, std::string>>& job_attributes) {
  // A document from standard input has no file name to be its job's name.
  JobSink sink(*this, request.title.empty() ? request.input_name : request.title, job_attributes);
  const InterruptionWatch watch;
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
