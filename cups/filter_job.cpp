#include "cups/filter_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cups/cups_handles.h"
#include "cups/job_option_rules.h"
#include "cups/ppd_keywords.h"
#include "host/print_job.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "options/option_model.h"
#include "platform/message_box.h"

namespace tarken::cups {
namespace {

constexpr const char* kPrinterName = "print service queue";
constexpr std::size_t kCopyChunk = 1 << 20;

// The plug-in's message boxes go to the print service's log, never to a user who is not there.
class LoggedMessageBoxes final : public platform::MessageBoxPresenter {
 public:
  LoggedMessageBoxes() : replaced_(platform::SetMessageBoxPresenter(this)) {}
  ~LoggedMessageBoxes() override { platform::SetMessageBoxPresenter(replaced_); }
  LoggedMessageBoxes(const LoggedMessageBoxes&) = delete;
  LoggedMessageBoxes& operator=(const LoggedMessageBoxes&) = delete;

  int Present(HWND, const char* text, const char* caption, UINT) override {
    std::fprintf(stderr, "DEBUG: %s: %s\n", caption, text);
    return IDOK;
  }

 private:
  platform::MessageBoxPresenter* replaced_;
};

unsigned CopyCount(const std::string& copies) {
  unsigned count = 0;
  const auto [end, error] = std::from_chars(copies.data(), copies.data() + copies.size(), count);
  if (error != std::errc() || end != copies.data() + copies.size() || count == 0) {
    throw FilterError("the number of copies \"" + copies + "\" is not a whole number of at least 1");
  }
  return count;
}

// A descriptor that is closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ > STDIN_FILENO) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Standard input cannot be read twice: a job of several copies keeps it in an unnamed temporary
// file, the one case where the filter needs one.
int KeepStandardInput() {
  const char* folder = std::getenv("TMPDIR");
  const int fd = ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) throw FilterError(std::string("cannot keep the document for its copies: ") + std::strerror(errno));
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) break;
    bool written = count > 0;
    for (ssize_t done = 0; written && done < count;) {
      const ssize_t put = ::write(fd, buffer.data() + done, static_cast<std::size_t>(count - done));
      written = put > 0 || (put < 0 && errno == EINTR);
      if (put > 0) done += put;
    }
    if (!written) {
      const int error = errno;
      ::close(fd);
      throw FilterError(std::string("cannot keep the document for its copies: ") + std::strerror(error));
    }
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// The user's name as the owner: cut to the field's size, never inside a UTF-8 character.
std::string OwnerFromUser(const options::Option& owner, const std::string& user) {
  if (user.size() <= owner.text_bytes) return user;
  std::size_t size = owner.text_bytes;
  while (size > 0 && (static_cast<unsigned char>(user[size]) & 0xC0) == 0x80) --size;
  return user.substr(0, size);
}

}  // namespace

std::vector<std::string> JobAssignments(int model, const std::vector<MarkedDefault>& marked,
                                        const std::string& job_options, const std::string& user) {
  const options::OptionModel option_model(model);
  std::vector<std::string> assignments;
  bool owner_given = false;
  const auto take = [&](std::string_view name, std::string_view value, const char* source) {
    const options::Option* option = option_model.FindOption(name);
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
    assignments.push_back(std::string(option->name) + "=" + text);
  };
  for (const MarkedDefault& mark : marked) take(mark.keyword, mark.choice, "the printer description");
  const OptionList given(job_options.c_str());
  for (const cups_option_t& option : given) take(option.name, option.value, "job options");
  if (!owner_given) {
    const options::Option& owner = option_model.Get(options::Field::DocOwner);
    assignments.push_back(std::string(owner.name) + "=" + OwnerFromUser(owner, user));
  }
  return assignments;
}

void RunFilterJob(const FilterJob& job, const char* ppd_path, const volatile std::sig_atomic_t* cancelled) {
  const unsigned copies = CopyCount(job.copies);
  PrinterDescriptionFacts description;
  if (ppd_path != nullptr && *ppd_path != '\0') {
    description = ReadPrinterDescription(ppd_path);
    // A queue's description always names its model; without one the job would print as the wrong
    // copier's.
    if (!description.model) {
      throw FilterError(std::string("the printer description ") + ppd_path +
                        " has no usable *cupsModelNumber (a copier model from 1 to 11); make the queue again with "
                        "tarken queue add");
    }
  }
  const int model = description.model.value_or(host::DefaultModelDescription().model);
  if (host::FindModelDescription(model) == nullptr) {
    throw FilterError("the printer description names copier model " + std::to_string(model) +
                      ", which this filter does not serve (1 to 11)");
  }

  const LoggedMessageBoxes boxes;
  const auto store = host::SettingsStore::OpenInMemory();
  host::Printer::Add(*store, kPrinterName, model);
  host::Printer printer(*store, kPrinterName);
  options::JobOptions record = printer.LoadOptions();
  for (const std::string& settled : SettleJobOptions(model, description.defaults, job, record)) {
    std::fprintf(stderr, "NOTICE: set %s\n", settled.c_str());
  }
  printer.StoreOptions(record);

  const Descriptor document(job.file.empty() ? (copies > 1 ? KeepStandardInput() : STDIN_FILENO)
                                             : ::open(job.file.c_str(), O_RDONLY | O_CLOEXEC));
  if (document.fd() < 0) throw FilterError("cannot read " + job.file + ": " + std::strerror(errno));
  host::PrintRequest request;
  request.input = document.fd();
  request.input_name = job.file.empty() ? "standard input" : job.file;
  request.output = "-";
  request.title = job.title;
  request.keep_existing_ticket = true;
  request.cancelled = cancelled;
  request.page_started = [](unsigned page) { std::fprintf(stderr, "PAGE: %u 1\n", page); };
  for (unsigned copy = 0; copy < copies; ++copy) {
    if (copy > 0 && ::lseek(document.fd(), 0, SEEK_SET) != 0) {
      throw FilterError("cannot read " + request.input_name + " again for its copies: " + std::strerror(errno));
    }
    const host::PrintedJob printed = host::PrintDocument(printer.session(), request);
    if (copy == 0 && !printed.ticket_not_kept.empty()) {
      std::fprintf(stderr, "WARNING: %s: the job got its own ticket\n", printed.ticket_not_kept.c_str());
    }
    std::fprintf(stderr, "INFO: Copy %u of %u: %u page(s)\n", copy + 1, copies, printed.pages);
  }
}

}  // namespace tarken::cups
