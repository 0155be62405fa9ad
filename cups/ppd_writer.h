// SPDX-License-Identifier: Apache-2.0
// The printer description (PPD) of a copier model for the print service. Its options are the
// option model's: one PickOne option (a Boolean for Collate) per choice or flag field of the model,
// keyed by the field's name, with the choices' names as option keywords (except where the print
// service's standard keywords and choices must be used, as ppd_keywords.h spells them), the
// model's first-time default as the default, grouped by the page that shows them ("Other" for
// those that no page shows). The texts (the password excepted: it never travels as a job option)
// are custom text options. A field whose default is none of its choices (PressProfile of models 5
// and 7) stays out, so that the defaults that a description marks never change the record; a job
// option still sets it. Every choice's code is empty: the filter named by `*cupsFilter2` writes the
// choices into the job ticket. The filter is named without a path, so one description serves
// every installation.
#pragma once

#include <string>

namespace tarken::cups {

// The description of the model (1 to 11).
std::string PrinterDescriptionText(int model);

}  // namespace tarken::cups
