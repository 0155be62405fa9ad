// SPDX-License-Identifier: Apache-2.0
#include "host/sheet_driver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "abi/oem_exports.h"
#include "host/callback_target.h"
#include "host/host_error.h"
#include "host/option_check_dialog.h"
#include "options/option_model.h"
#include "platform/dialog.h"
#include "platform/resource_name.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"

namespace tarken::host {
namespace {

// Room for more page records than any model fills.
constexpr std::size_t kPageRecordRoom = 8;

// The fields whose control no static of its template captions: the image-file list of the File
// page (117) and of the Spool Options page (123, where the page hides it).
struct UncaptionedField {
  UINT template_id;
  int control;
  options::Field field;
};
constexpr UncaptionedField kUncaptionedFields[] = {
    {117, 1095, options::Field::ImageFileHandling},
    {123, 1095, options::Field::ImageFileHandling},
};

// The export that `procedure` is, found by its address among the loaded libraries' symbols.
std::string ExportName(DLGPROC procedure) {
  if (procedure == nullptr) return {};
  void* const address = reinterpret_cast<void*>(procedure);
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr != address) return {};
  return info.dli_sname;
}

// The caption of the page that the sheet makes from the record, or nothing when the record makes
// none (the sheet's own rule: the size tag, and a template that the module holds).
std::optional<std::string> PageCaption(const PROPSHEETPAGE& record) {
  if (record.dwSize != kPropSheetPageSize) return std::nullopt;
  const std::optional<platform::DialogTemplate> dialog_template =
      platform::LoadDialogTemplate(record.hInstance, record.pszTemplate);
  if (!dialog_template) return std::nullopt;
  return dialog_template->caption;
}

SheetPage DescribePage(HWND window, const PROPSHEETPAGE& record) {
  SheetPage page;
  page.window = window;
  page.title = platform::DescribeWindow(window)->caption;
  if (IS_INTRESOURCE(record.pszTemplate)) {
    page.template_id = RESOURCE_ID(record.pszTemplate);
  } else {
    page.template_name = record.pszTemplate;
  }
  page.procedure = ExportName(record.pfnDlgProc);
  return page;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string WhyRecordMakesNoPage(const PROPSHEETPAGE& record) {
  if (record.dwSize != kPropSheetPageSize) {
    return "its size tag is " + std::to_string(record.dwSize) + ", not " + std::to_string(kPropSheetPageSize);
  }
  std::vector<std::string> reasons;
  if (record.pszTemplate == nullptr) {
    reasons.push_back("it chooses no template");
  } else if (!PageCaption(record)) {
    reasons.push_back(IS_INTRESOURCE(record.pszTemplate)
                          ? "the plug-in holds no template " + std::to_string(RESOURCE_ID(record.pszTemplate))
                          : "the plug-in holds no template \"" + std::string(record.pszTemplate) + "\"");
  }
  if (record.pfnDlgProc == nullptr) reasons.push_back("it gives no dialog procedure");
  std::string joined;
  for (const std::string& reason : reasons) joined += (joined.empty() ? "" : " and ") + reason;
  return joined;
}

SheetDriver::SheetDriver(Printer& printer)
    : printer_name_(printer.name()),
      model_(printer.description().model),
      settings_(printer.settings()),
      session_(printer.session()) {
  Open();
}

void SheetDriver::Open() {
  settings_.Refresh();
  // What the pages load as they initialise.
  shown_ = settings_.Committed();
  records_.assign(kPageRecordRoom, PROPSHEETPAGE{});
  WORD count = 0;
  DWORD host_value = 0;
  const WORD described = session_.Export<decltype(&OEMGETPROPERTYPAGES)>("OEMGETPROPERTYPAGES")(
      session_.handle(), records_.data(), &count, &host_value);
  session_.ThrowIfStoreFailed();
  if (described != 1) throw HostError("the plug-in did not describe its property pages");
  if (count > records_.size()) {
    throw HostError("the plug-in described " + std::to_string(count) + " property pages, more than the " +
                    std::to_string(records_.size()) + " records it was given");
  }
  records_.resize(count);
  std::erase_if(records_, [this, position = 0u](const PROPSHEETPAGE& record) mutable {
    ++position;
    std::string reason = WhyRecordMakesNoPage(record);
    if (reason.empty()) return false;
    const UINT template_id = IS_INTRESOURCE(record.pszTemplate) ? RESOURCE_ID(record.pszTemplate) : 0;
    left_out_.push_back({position, template_id, std::move(reason)});
    return true;
  });

  sheet_ = std::make_unique<platform::PropertySheet>(records_.data(), static_cast<unsigned>(records_.size()), 0,
                                                     printer_name_);
  session_.ThrowIfStoreFailed();
  // The sheet makes its pages in record order and skips the records that make none; a page whose
  // procedure destroyed it while it initialised is missing as well, so each page is matched to the
  // next record whose template carries its caption.
  auto record = records_.begin();
  for (const HWND window : sheet_->pages()) {
    const std::string caption = platform::DescribeWindow(window)->caption;
    while (record != records_.end() && PageCaption(*record) != caption) ++record;
    if (record == records_.end()) break;
    pages_.push_back(DescribePage(window, *record++));
  }
}

SheetDriver::~SheetDriver() {
  if (is_open()) sheet_->Cancel();
}

std::vector<SheetPage> SheetDriver::pages() const {
  std::vector<SheetPage> living;
  std::copy_if(pages_.begin(), pages_.end(), std::back_inserter(living),
               [](const SheetPage& page) { return IsWindow(page.window) != FALSE; });
  return living;
}

const SheetPage* SheetDriver::FindPage(std::string_view title) const {
  for (const SheetPage& page : pages_) {
    if (IsWindow(page.window) && SameInAnyCase(page.title, title)) return &page;
  }
  return nullptr;
}

void SheetDriver::Reopen() {
  if (is_open()) sheet_->Cancel();
  sheet_.reset();
  pages_.clear();
  left_out_.clear();
  session_.ThrowIfStoreFailed();
  Open();
}

std::optional<StoredValues> SheetDriver::StoredRecordIfChanged() {
  PrinterValues stored = settings_.store().ReadValues(printer_name_);
  if (!stored.model_name) throw PrinterNotInstalled(printer_name_);
  if (SameValues(stored.values, shown_)) return std::nullopt;
  return std::move(stored.values);
}

void SheetDriver::ApplyInTransaction(bool closing) {
  if (!is_open()) return;
  {
    WriteTransaction transaction(settings_.store());
    if (!settings_.store().FindPrinter(printer_name_)) throw PrinterNotInstalled(printer_name_);
    // The pages store the fields the user changed over the record as it is now: they load the
    // record as the sheet showed it (the commit base), and the commit merges what they changed.
    // The base is cleared also when a page or the store fails.
    struct BaseScope {
      PrinterSettings& settings;
      ~BaseScope() { settings.ClearCommitBase(); }
    } base{settings_};
    settings_.SetCommitBase(shown_);
    sheet_->Apply();
    session_.ThrowIfStoreFailed();
    // What the pages stored may break the description's constraints: the plug-in's conflict
    // dialog asks the user what to do (option_check_dialog.h).
    const ConflictAnswer answer = AnswerOptionConflicts(session_, sheet_->window(), !closing);
    session_.ThrowIfStoreFailed();
    if (answer != ConflictAnswer::kCancelled) {
      if (answer == ConflictAnswer::kResolved) settings_.Commit();
      transaction.Commit();
      shown_ = *settings_.commit_base();
      if (closing) sheet_.reset();  // closes the sheet without notifying the pages, as OK does
      return;
    }
  }
  // Cancelled: the transaction's end undid what the pages stored; the sheet stays open.
  settings_.Refresh();
}

StoredValues SheetDriver::ChangesToApply(const StoredValues& now) {
  if (!is_open()) return {};
  // The pages' loads read the record they show (the commit base of settings over an empty store in
  // memory), and what they commit becomes that base, not a value of the printer's store. The
  // sheet is not told: its changed mark stays as it is.
  const std::unique_ptr<SettingsStore> scratch = SettingsStore::OpenInMemory();
  PrinterSettings rehearsal(*scratch, printer_name_);
  rehearsal.SetCommitBase(shown_);
  CallbackTarget& target = *FindCallbackTarget(session_.host_context());
  struct Redirect {
    CallbackTarget& target;
    PrinterSettings* real;
    ~Redirect() { target.settings = real; }
  } redirect{target, std::exchange(target.settings, &rehearsal)};
  for (const HWND page : sheet_->pages()) {
    NMHDR header{sheet_->window(), 0, PSN_APPLY};
    SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }
  session_.ThrowIfStoreFailed();
  return ChangesOver(shown_, *rehearsal.commit_base(), now);
}

void SheetDriver::Apply() { ApplyInTransaction(false); }

void SheetDriver::Ok() { ApplyInTransaction(true); }

void SheetDriver::Cancel() {
  if (!is_open()) return;
  sheet_->Cancel();
  session_.ThrowIfStoreFailed();
}

void SheetDriver::ThrowIfStoreFailed() { session_.ThrowIfStoreFailed(); }

std::string SheetDriver::UncaptionedFieldLabel(const SheetPage& page, int control) const {
  for (const UncaptionedField& uncaptioned : kUncaptionedFields) {
    if (uncaptioned.template_id == page.template_id && uncaptioned.control == control) {
      return options::OptionModel(model_).Get(uncaptioned.field).label;
    }
  }
  return {};
}

}  // namespace tarken::host
