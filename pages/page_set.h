// SPDX-License-Identifier: Apache-2.0
// The pages that the plug-in adds to the printer's property sheet, by copier model.
#pragma once

#include <array>
#include <span>

#include "platform/types.h"

namespace pages {

enum class Page { File, Color, Extras, Tray, Info };
inline constexpr std::size_t kPageCount = 5;

// A page's template on one model; 0 when the model has no such page, kTemplateNotChosen when the
// page is installed but the model chooses no template for it (the record keeps the host's).
inline constexpr WORD kNoPage = 0;
inline constexpr WORD kTemplateNotChosen = 0xFFFF;

struct PageSetRow {
  int model;
  std::array<WORD, kPageCount> templates;  // in page order: File, Color, Extras, Tray, Info
};

// The page's dialog procedure's lookup name on a model.
const char* ProcedureName(Page page, int model);

// The model's row of the template table.
const PageSetRow& PageSet(int model);

}  // namespace pages
