// SPDX-License-Identifier: Apache-2.0
// The printer's property sheet as the host drives it: on the printer's plug-in session it asks
// OEMGETPROPERTYPAGES for the page records, opens the platform's sheet on them and, when the
// driver ends with the sheet still open, cancels it as closing the sheet's window does, so that
// nothing the pages hold pending is stored.
//
//   open --Apply--> open (the fields the user changed stored)
//   open --Ok--> closed (applied)      open --Cancel or end of the driver--> closed (reverted)
//   open --Apply or Ok, conflict dialog answered Cancel--> open (nothing of it stored)
//
// Apply and Ok run the plug-in's conflict check on what the pages stored (option_check_dialog.h):
// the dialog offers Ignore on Apply and Cancel on Ok. Its OK resolves every constraint that the
// record breaks, and the record is stored resolved; the pages show the resolved values the next
// time the sheet opens.
//   open --Reopen--> open again on the record as stored now, unchanged (the pages made afresh)
//
// The pages load the record from the printer's settings snapshot (printer_settings.h): the sheet
// opens on the record as last committed, and every load of a page between two of the host's
// operations sees the same whole record. The driver keeps that record as the one the pages show.
// Apply and Ok each run in one write transaction (a part of the caller's when one is open) in
// which the pages load the record they show for their PSN_APPLY, and only the fields in which what
// they commit differs from it are stored (PrinterSettings' commit base): what the user changed, on
// top of the record as it is in the store now, so that a change another program or window made to
// other fields since the sheet opened stays. What the pages committed is then the record they
// show. An Apply or Ok on a printer that was removed meanwhile stores nothing and throws
// PrinterNotInstalled. A caller that runs several steps as one change (sheet do) takes a
// WriteTransaction around the whole driver: when a later step fails, ending that transaction
// without its Commit stores nothing of an earlier Apply.
//
// A record that cannot make a working page is left out of the sheet and listed instead: one that
// chooses no template, names a template the plug-in does not hold, or gives no dialog procedure
// (models 5 and 7 name Color, Tray and Info templates and a Color procedure that the plug-in does
// not contain). The sheet shows the other pages and runs them as usual.
//
// The front ends act on the pages only through the platform's user input (user_input.h) and read
// them through the window tree (window_tree.h). Each operation here that runs page procedures
// raises a store failure that one of the plug-in's callbacks met while they ran.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer.h"
#include "platform/property_sheet.h"
#include "platform/property_sheet_page.h"
#include "platform/types.h"

namespace tarken::host {

// A page of the sheet and the record it was made from.
struct SheetPage {
  HWND window = 0;
  std::string title;  // the page's caption, from its template
  // The record's template: an integer resource id, or a name when the record names it by text.
  UINT template_id = 0;
  std::string template_name;
  // The name of the plug-in export that the record's procedure is; empty for a null procedure or
  // one that is no export.
  std::string procedure;
};

// A page record that the sheet left out, and why.
struct LeftOutRecord {
  unsigned position = 0;  // 1 for the first record the plug-in filled
  UINT template_id = 0;   // 0 when the record chooses no template or names one by text
  std::string reason;     // "the plug-in holds no template 113", ...
};

// Why the sheet cannot make a working page of the record: its size tag is not 38, it chooses no
// template, its module holds no such template, or it gives no dialog procedure (the last two may
// come together, joined by "and"). Empty when the record makes a working page.
TARKEN_API std::string WhyRecordMakesNoPage(const PROPSHEETPAGE& record);

class TARKEN_API SheetDriver {
 public:
  // Opens the printer's sheet, captioned with the printer's name. Throws HostError when the plug-in
  // does not describe its pages, StoreError when the store fails meanwhile.
  explicit SheetDriver(Printer& printer);
  // Cancels the sheet if it is still open; a store failure on the way is not raised.
  ~SheetDriver();
  SheetDriver(const SheetDriver&) = delete;
  SheetDriver& operator=(const SheetDriver&) = delete;

  // The sheet's pages in page order; a destroyed page drops out, and all drop out once the sheet
  // has closed.
  std::vector<SheetPage> pages() const;
  // The records left out of the sheet, in record order.
  const std::vector<LeftOutRecord>& left_out() const { return left_out_; }
  // The page whose title is `title` in any case; null for none.
  const SheetPage* FindPage(std::string_view title) const;

  // After OK the sheet is gone: closed, unchanged, without a window.
  bool is_open() const { return sheet_ != nullptr && sheet_->is_open(); }
  bool changed() const { return sheet_ != nullptr && sheet_->changed(); }
  HWND window() const { return sheet_ != nullptr ? sheet_->window() : 0; }

  // The sheet's buttons. Each throws StoreError when the store failed while the pages ran; Apply
  // and Ok throw PrinterNotInstalled when the printer is no longer in the store.
  void Apply();
  void Ok();
  void Cancel();
  // Cancels the sheet and opens it again on the record as stored now; pages() and left_out() are
  // then the new sheet's. Throws as the constructor does.
  void Reopen();

  // The record that the pages show: the one they loaded, with what they committed since.
  const StoredValues& shown() const { return shown_; }
  // The printer's record as stored now, when it differs from the one the pages show (another
  // program or window changed it); nothing when it does not. Throws PrinterNotInstalled when the
  // printer is no longer in the store, StoreError when the store cannot be read.
  std::optional<StoredValues> StoredRecordIfChanged();

  // What an Apply would store now over the record `now` (the printer's record as stored): the
  // values in which the pages' record, as an Apply would have them commit it, differs from the
  // record they show, merged over `now` field by field (ChangesOver) and left out where `now`
  // holds them already; empty when an Apply would change nothing of `now`. The sheet's changed
  // mark says only that a page reported a change (a list that takes the focus reports one too);
  // this says whether there is one. The pages are asked as for an Apply, with their loads and
  // commits on settings of their own in memory: nothing is stored, and the sheet stays changed or
  // unchanged as it was. Throws StoreError when a page's callback failed meanwhile.
  StoredValues ChangesToApply(const StoredValues& now);

  // Raises the store failure that a callback met since the last check, if any: after user input,
  // which runs page procedures that read the store.
  void ThrowIfStoreFailed();

  // The option model's caption of the field that a control of the page shows where the page's
  // template gives the control no caption of its own (the File page's image-file list), for the
  // front ends that name each field; empty for any other control.
  std::string UncaptionedFieldLabel(const SheetPage& page, int control) const;

 private:
  void Open();
  // Applies the pages and answers a conflict among the options they stored; `closing` for OK.
  void ApplyInTransaction(bool closing);

  std::string printer_name_;
  int model_;
  PrinterSettings& settings_;
  PluginSession& session_;
  std::vector<PROPSHEETPAGE> records_;
  std::vector<SheetPage> pages_;
  std::vector<LeftOutRecord> left_out_;
  std::unique_ptr<platform::PropertySheet> sheet_;
  StoredValues shown_;
};

}  // namespace tarken::host
