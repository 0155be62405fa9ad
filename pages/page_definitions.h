// SPDX-License-Identifier: Apache-2.0
// The plug-in's pages as the page protocol runs them, for the exports and for tests that run a
// page of any copier model.
#pragma once

#include "pages/page_protocol.h"

namespace pages {

extern const PageDefinition kFilePage;
extern const PageDefinition kTrayPage;
extern const PageDefinition kInfoPage;
extern const PageDefinition kAccountDialog;
extern const PageDefinition kColorPage;
extern const PageDefinition kExtrasPage;
extern const PageDefinition kQualityPage;

}  // namespace pages
