// SPDX-License-Identifier: Apache-2.0
#include "pages/page_set.h"

#include "abi/oem_exports.h"
#include "platform/module.h"
#include "platform/property_sheet_page.h"
#include "plugin/copier_model.h"
#include "plugin/library_start.h"
#include "plugin/option_storage.h"

namespace pages {
namespace {

constexpr WORD kNotChosen = kTemplateNotChosen;

// The columns follow kSheetPages. Model 5, for example, has templates 123, 113, 116 and 105 but no
// Extras page, so it yields four records.
constexpr PageSetRow kPageSets[] = {
    {1, {123, 104, 108, 110, 114}},
    {2, {123, 104, 108, 103, 114}},
    {3, {123, 104, 108, 111, 114}},
    {4, {123, 104, 108, 111, 114}},
    {5, {123, 113, kNoPage, 116, 105}},
    {6, {123, 104, 108, 110, 114}},
    {7, {123, 113, kNoPage, kNotChosen, 105}},
    {8, {123, 104, 108, 110, 114}},
    {9, {123, 104, 108, 118, 114}},
    {10, {117, 104, 126, 124, 114}},
    {11, {123, 104, 108, 118, 114}},
};

// Indexed like kSheetPages: both arrays must keep the same order, or a page is given another
// page's procedure.
constexpr const char* kProcedureNames[kPageCount] = {"SpoolDlgProc", "ColorDlgProc", "ExtraDlgProc", "TrayDlgProc",
                                                     "UserInfoDlgProc"};

// Models 5 and 7 name an RGB colour page that the plug-in does not export.
constexpr bool HasRgbColorPage(int model) { return model == 5 || model == 7; }

constexpr DWORD kPageSetHostValue = 55;

}  // namespace

const char* ProcedureName(options::Page page, int model) {
  // Tested before the table, whose Color entry would otherwise answer for models 5 and 7 too.
  if (page == options::Page::kColor && HasRgbColorPage(model)) return "ColorRGBDlgProc";
  for (std::size_t index = 0; index < kPageCount; ++index) {
    if (kSheetPages[index] == page) return kProcedureNames[index];
  }
  return "";
}

const PageSetRow& PageSet(int model) {
  for (const PageSetRow& row : kPageSets) {
    if (row.model == model) return row;
  }
  // An unlisted model gets the first row, that of model 1, so the returned reference is always
  // valid.
  return kPageSets[0];
}

}  // namespace pages

// The caller must provide room for up to kPageCount records, since no capacity is passed. A handle
// that resolves to no session, or a null pointer, returns 0 before anything is written.
WORD OEMGETPROPERTYPAGES(WORD session_handle, PROPSHEETPAGE* records, WORD* page_count, DWORD* host_value) {
  ResolvedSession session(session_handle);
  if (!session || records == nullptr || page_count == nullptr || host_value == nullptr) return 0;
  const int model = CopierModel();
  *host_value = pages::kPageSetHostValue;

  const pages::PageSetRow& row = pages::PageSet(model);
  WORD filled = 0;
  for (std::size_t index = 0; index < pages::kPageCount; ++index) {
    const WORD template_id = row.templates[index];
    if (template_id == pages::kNoPage) continue;
    // Absent pages leave no gap: on model 5 the Tray page, index 3, lands in records[2].
    PROPSHEETPAGE& record = records[filled++];
    record.dwSize = kPropSheetPageSize;
    record.hInstance = ModuleInstance();
    if (template_id != pages::kTemplateNotChosen) record.pszTemplate = MAKEINTRESOURCE(template_id);
    record.pfnDlgProc = reinterpret_cast<DLGPROC>(
        GetProcAddress(ModuleInstance(), pages::ProcedureName(pages::kSheetPages[index], model)));
    // Initialise reads this handle back at WM_INITDIALOG, which ties the page to its session.
    record.lParam = session_handle;
  }
  *page_count = filled;

  WriteFirstTimeDefaults(*session.get(), model);
  return 1;
}
