#include "host/print_job.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <exception>

#include "host/dsc_scanner.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "plugin/oem_exports.h"
#include "spool/spool_chain.h"

namespace tarken::host {
namespace {

constexpr DWORD kHeaderEndInjectionPoint = 20;
constexpr std::size_t kLargestWrite = 32767;
constexpr HINSTANCE kLargestLoadError = 32;
constexpr int16_t kNoJobBlock = -1;
constexpr const char* kChainedEntryPoints[] = {kChainedOpenJob,    kChainedStartSpoolPage,
                                               kChainedEndSpoolPage, kChainedWriteSpool,
                                               kChainedCloseJob,   kChainedDeleteJob};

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

// Reads the document from its descriptor.
class DocumentInput {
 public:
  explicit DocumentInput(const PrintRequest& request) : request_(request) {}

  // Reads up to `room` bytes into `into`; 0 at the end of the input.
  std::size_t Read(char* into, std::size_t room) {
    while (true) {
      const ssize_t count = ::read(request_.input, into, room);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw HostError("cannot read " + request_.input_name + ": " + std::strerror(errno));
    }
  }

 private:
  const PrintRequest& request_;
};

// An open spool job: the scanned document goes into it, with the plug-in's insertions at the end of
// the header and a new spool page at every page.
class SpoolJobWriter final : public DscEvents {
 public:
  SpoolJobWriter(PluginSession& session, const PluginExports& plugin, WORD job)
      : session_(session), plugin_(plugin), job_(job) {}

  void Data(const char* bytes, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      const auto piece = static_cast<WORD>(std::min(size - done, kLargestWrite));
      if (plugin_.write(job_, bytes + done, piece) < 0) throw HostError("the print job failed" + SpoolCause());
      done += piece;
      bytes_ += piece;
    }
  }

  void HeaderEnd() override {
    Insert(plugin_.insert_before);
    Insert(plugin_.insert_after);
    session_.ThrowIfStoreFailed();
  }

  void NextPage() override {
    EndPage();
    StartPage();
  }

  void StartPage() {
    if (plugin_.start_page(job_) < 0) throw HostError("the print job failed" + SpoolCause());
    ++pages_;
  }

  void EndPage() {
    if (plugin_.end_page(job_) < 0) throw HostError("the print job failed" + SpoolCause());
  }

  unsigned pages() const { return pages_; }
  uint64_t bytes() const { return bytes_; }

 private:
  template <typename Insertion>
  void Insert(Insertion insertion) {
    char* block = nullptr;
    WORD length = 0;
    insertion(session_.handle(), kHeaderEndInjectionPoint, &block, &length);
    if (block != nullptr) Data(block, length);
  }

  PluginSession& session_;
  const PluginExports& plugin_;
  WORD job_;
  unsigned pages_ = 0;
  uint64_t bytes_ = 0;
};

// Streams the rest of the document through the scanner into the job. `buffer` already holds the
// first `held` bytes.
void Stream(DocumentInput& input, std::vector<char>& buffer, std::size_t held, bool end_of_input,
            SpoolJobWriter& writer) {
  DscScanner scanner(writer);
  writer.StartPage();
  while (true) {
    const std::size_t consumed = scanner.Scan(buffer.data(), held, end_of_input);
    if (end_of_input) break;
    held -= consumed;
    std::memmove(buffer.data(), buffer.data() + consumed, held);
    const std::size_t count = input.Read(buffer.data() + held, buffer.size() - held);
    end_of_input = count == 0;
    held += count;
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
  DocumentInput input(request);
  std::vector<char> buffer(request.chunk_size + DscScanner::kLongestLineStart);
  std::size_t held = 0;
  bool end_of_input = false;
  while (held < 2 && !end_of_input) {
    const std::size_t count = input.Read(buffer.data() + held, buffer.size() - held);
    end_of_input = count == 0;
    held += count;
  }
  if (held < 2 || buffer[0] != '%' || buffer[1] != '!') throw NotPostScriptError(request.input_name);

  // Record i names the i-th chained library; the last one stands for the platform spooler.
  std::vector<SpoolChainEntry> chain(request.chain.size() + 1);
  for (std::size_t i = 0; i < request.chain.size(); ++i) chain[i].LibraryFile = request.chain[i].c_str();
  platform::SetSpoolDirectory(request.spool_directory);
  const int16_t job = plugin.open_job(request.output.empty() ? nullptr : request.output.c_str(),
                                      request.title.c_str(), 0, static_cast<WORD>(chain.size()),
                                      chain.data());
  if (job == kNoJobBlock) throw HostError("cannot open the print job: no memory for its job block");
  if (job == 0) throw HostError("cannot open the print job" + SpoolCause());

  SpoolJobWriter writer(session, plugin, static_cast<WORD>(job));
  try {
    Stream(input, buffer, held, end_of_input, writer);
  } catch (...) {
    plugin.delete_job(static_cast<WORD>(job), 0);
    throw;
  }
  if (plugin.close_job(static_cast<WORD>(job)) <= 0) throw HostError("the print job failed" + SpoolCause());
  const std::string path = request.output.empty() ? platform::LastSpooledJob().path : request.output;
  return {path, writer.pages(), writer.bytes()};
}

}  // namespace tarken::host
