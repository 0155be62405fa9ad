// SPDX-License-Identifier: Apache-2.0
#include "host/print_job.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include "abi/oem_exports.h"
#include "abi/spool_chain.h"
#include "host/document_buffer.h"
#include "host/dsc_scanner.h"
#include "platform/module.h"
#include "platform/spooler.h"

namespace tarken::host {
namespace {

constexpr DWORD kHeaderEndInjectionPoint = 20;
constexpr std::size_t kLargestWrite = 32767;
constexpr HINSTANCE kLargestLoadError = 32;
constexpr int16_t kNoJobBlock = -1;
constexpr const char* kChainedEntryPoints[] = {kChainedOpenJob,    kChainedStartSpoolPage, kChainedEndSpoolPage,
                                               kChainedWriteSpool, kChainedCloseJob,       kChainedDeleteJob};

// The cause the spooler gave for its last failure, as the end of a message.
std::string SpoolCause() {
  const std::string cause = platform::LastSpoolError();
  return cause.empty() ? std::string() : ": " + cause;
}

// Checks that the chained library loads and has all six entry points, so that a failed open can
// be explained; the plug-in loads it again for the job.
void CheckChainedLibrary(const std::string& path) {
  const HMODULE library = LoadLibrary(path.c_str());
  if (library <= kLargestLoadError) {
    throw HostError("cannot load the chained spool library " + path +
                    (library == kLoadErrorFileNotFound ? ": no such file" : ": not a loadable library"));
  }
  for (const char* entry_point : kChainedEntryPoints) {
    if (GetProcAddress(library, entry_point) == nullptr) {
      FreeLibrary(library);
      throw HostError("the chained spool library " + path + " does not export " + entry_point);
    }
  }
  FreeLibrary(library);
}

// The plug-in's spool and insertion exports, looked up once per job.
struct PluginExports {
  explicit PluginExports(const PluginSession& session)
      : open_job(session.Export<decltype(&OEMOPENJOB)>("OEMOPENJOB")),
        start_page(session.Export<decltype(&OEMSTARTSPOOLPAGE)>("OEMSTARTSPOOLPAGE")),
        end_page(session.Export<decltype(&OEMENDSPOOLPAGE)>("OEMENDSPOOLPAGE")),
        write(session.Export<decltype(&OEMWRITESPOOL)>("OEMWRITESPOOL")),
        close_job(session.Export<decltype(&OEMCLOSEJOB)>("OEMCLOSEJOB")),
        delete_job(session.Export<decltype(&OEMDELETEJOB)>("OEMDELETEJOB")),
        insert_before(session.Export<decltype(&OEMINSERTPSBEFORE)>("OEMINSERTPSBEFORE")),
        insert_after(session.Export<decltype(&OEMINSERTPSAFTER)>("OEMINSERTPSAFTER")) {}

  decltype(&OEMOPENJOB) open_job;
  decltype(&OEMSTARTSPOOLPAGE) start_page;
  decltype(&OEMENDSPOOLPAGE) end_page;
  decltype(&OEMWRITESPOOL) write;
  decltype(&OEMCLOSEJOB) close_job;
  decltype(&OEMDELETEJOB) delete_job;
  decltype(&OEMINSERTPSBEFORE) insert_before;
  decltype(&OEMINSERTPSAFTER) insert_after;
};

// The document buffer lent to the spooler for one scan at a time (see LendSpoolBuffer), so that
// its bytes are written from where they were read. A loan still open when the print fails ends
// after the job is deleted, so that nothing more of a failed job is written.
class BufferLoan {
 public:
  explicit BufferLoan(const DocumentBuffer& buffer) : buffer_(buffer) {}
  ~BufferLoan() { Return(); }
  BufferLoan(const BufferLoan&) = delete;
  BufferLoan& operator=(const BufferLoan&) = delete;

  void Lend() {
    platform::LendSpoolBuffer(buffer_.storage(), buffer_.storage_size());
    lent_ = true;
  }
  void Return() {
    if (std::exchange(lent_, false)) platform::ReturnSpoolBuffer();
  }

 private:
  const DocumentBuffer& buffer_;
  bool lent_ = false;
};

// An open spool job: the scanned document goes into it, with the plug-in's insertions at the end of
// the header and a new spool page at every page.
class SpoolJobWriter final : public DscEvents {
 public:
  SpoolJobWriter(PluginSession& session, const PluginExports& plugin, const PrintRequest& request, WORD job)
      : session_(session),
        plugin_(plugin),
        request_(request),
        job_(job),
        ticket_(request.ticket_rule),
        write_([this](const char* bytes, std::size_t size) { Write(bytes, size); }) {}

  void Data(const char* bytes, std::size_t size) override { ticket_.Take(bytes, size, write_); }

  void HeaderTicketLine() override { ticket_.TicketLineStarts(); }

  // The ticket that the job's rule gives goes at the header's end (ticket_insertion.h), with what
  // the plug-in inserts after it when it is the job's own.
  void HeaderEnd() override {
    const std::string own = Insertion(plugin_.insert_before);
    session_.ThrowIfStoreFailed();
    const HeaderEndTicket ticket = ticket_.HeaderEnds(own);
    ticket_not_kept_ = ticket.not_kept;
    Write(ticket.ticket.data(), ticket.ticket.size());
    if (!ticket.own) return;
    const std::string after = Insertion(plugin_.insert_after);
    Write(after.data(), after.size());
    session_.ThrowIfStoreFailed();
  }

  const std::string& ticket_not_kept() const { return ticket_not_kept_; }

  void NextPage() override {
    EndPage();
    StartPage();
  }

  void StartPage() {
    if (plugin_.start_page(job_) < 0) throw HostError("the print job failed" + SpoolCause());
    ++pages_;
    if (request_.page_started) request_.page_started(pages_);
  }

  void EndPage() {
    if (plugin_.end_page(job_) < 0) throw HostError("the print job failed" + SpoolCause());
  }

  unsigned pages() const { return pages_; }
  uint64_t bytes() const { return bytes_; }

 private:
  void Write(const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
      const auto piece = static_cast<WORD>(std::min(size - done, kLargestWrite));
      if (plugin_.write(job_, bytes + done, piece) < 0) throw HostError("the print job failed" + SpoolCause());
      done += piece;
      bytes_ += piece;
    }
  }

  // What the plug-in inserts at the header's end through the export.
  template <typename Export>
  std::string Insertion(Export insertion) {
    char* block = nullptr;
    WORD length = 0;
    insertion(session_.handle(), kHeaderEndInjectionPoint, &block, &length);
    return block == nullptr ? std::string() : std::string(block, length);
  }

  PluginSession& session_;
  const PluginExports& plugin_;
  const PrintRequest& request_;
  WORD job_;
  TicketInsertion ticket_;
  TicketInsertion::Pass write_;
  std::string ticket_not_kept_;
  unsigned pages_ = 0;
  uint64_t bytes_ = 0;
};

// Streams the document, from what the buffer already holds, through the scanner into the job.
void Stream(DocumentBuffer& document, bool end_of_input, BufferLoan& loan, SpoolJobWriter& writer) {
  DscScanner scanner(writer);
  writer.StartPage();
  while (true) {
    loan.Lend();
    const std::size_t consumed = scanner.Scan(document.data(), document.size(), end_of_input);
    loan.Return();
    if (end_of_input) break;
    end_of_input = !document.ReadMore(document.size() - consumed);
  }
  writer.EndPage();
}

}  // namespace

NotPostScriptError::NotPostScriptError(const std::string& input_name)
    : HostError(input_name + " is not a PostScript document: it does not begin with \"%!\"") {}

NotPostScriptError::~NotPostScriptError() = default;

PrintedJob PrintDocument(PluginSession& session, const PrintRequest& request) {
  assert(request.chunk_size > 0);
  for (const std::string& library : request.chain) CheckChainedLibrary(library);
  const PluginExports plugin(session);

  // The start of the document decides whether it is PostScript before any job exists.
  DocumentBuffer document(request);
  bool end_of_input = false;
  while (document.size() < 2 && !end_of_input) end_of_input = !document.ReadMore(document.size());
  if (document.size() < 2 || document.data()[0] != '%' || document.data()[1] != '!') {
    throw NotPostScriptError(request.input_name);
  }

  // Record i names the i-th chained library; the last one stands for the platform spooler.
  std::vector<SpoolChainEntry> chain(request.chain.size() + 1);
  for (std::size_t i = 0; i < request.chain.size(); ++i) chain[i].LibraryFile = request.chain[i].c_str();
  platform::SetSpoolDirectory(request.spool_directory);
  const int16_t job = plugin.open_job(request.output.empty() ? nullptr : request.output.c_str(), request.title.c_str(),
                                      0, static_cast<WORD>(chain.size()), chain.data());
  if (job == kNoJobBlock) throw HostError("cannot open the print job: no memory for its job block");
  if (job == 0) throw HostError("cannot open the print job" + SpoolCause());

  SpoolJobWriter writer(session, plugin, request, static_cast<WORD>(job));
  BufferLoan loan(document);
  try {
    Stream(document, end_of_input, loan, writer);
    document.CheckUnchanged();
  } catch (...) {
    plugin.delete_job(static_cast<WORD>(job), 0);
    // A failure that comes of the file being cut short (a write from a lost page) says so.
    document.CheckUnchanged();
    throw;
  }
  if (plugin.close_job(static_cast<WORD>(job)) <= 0) throw HostError("the print job failed" + SpoolCause());
  const platform::SpooledJob spooled = platform::LastSpooledJob();
  const std::string path = request.output.empty() ? spooled.path : request.output;
  return {path, writer.pages(), writer.bytes(), spooled.in_place, writer.ticket_not_kept()};
}

}  // namespace tarken::host
