// SPDX-License-Identifier: Apache-2.0
// The pages that the plug-in adds to the printer's property sheet, by copier model.
#pragma once

#include <array>
#include <span>

#include "options/option_model.h"
#include "platform/types.h"

namespace pages {

// The sheet's pages in their order, File to Info.
inline constexpr std::array<options::Page, 5> kSheetPages = {
    options::Page::kFile, options::Page::kColor, options::Page::kExtras, options::Page::kTray, options::Page::kInfo};
inline constexpr std::size_t kPageCount = kSheetPages.size();

// A page's template on one model; 0 when the model has no such page, kTemplateNotChosen when the
// page is installed but the model chooses no template for it (the record keeps the host's).
inline constexpr WORD kNoPage = 0;
inline constexpr WORD kTemplateNotChosen = 0xFFFF;

struct PageSetRow {
  int model;
  std::array<WORD, kPageCount> templates;  // in page order: File, Color, Extras, Tray, Info
};

// The page's dialog procedure's lookup name on a model.
const char* ProcedureName(options::Page page, int model);

// The model's row of the template table.
const PageSetRow& PageSet(int model);

}  // namespace pages
