// SPDX-License-Identifier: Apache-2.0
// The option keywords of a copier model's printer description, as the host keeps them for the
// plug-in's keyword callbacks and conflict check: each keyword's id, display name and options, and
// the pairs of options that cannot be chosen together.
//
// They are the description's own PickOne options (cups/ppd_writer.h) and its constraints
// (cups/ppd_constraints.h), made from the same tables: the paper sizes below and the model's
// option model and option rules. The ids fall in the ranges that the plug-in's option array orders:
//
//   3400 to 3407   the description's main keywords, where the model has them: PageSize, InputSlot,
//                  Orientation, MediaType, Resolution, Duplex, OutputBin, Collate
//   3600 upward    the other options that a page of the model shows, in record order (host key 4000)
//   3800 upward    the options that no page shows (host key 4001)
//
// A keyword other than PageSize stands for a field of the option record: its options are the
// field's choices, in order, and the option chosen is the field's value in the record. PageSize
// is a printer setting of its own under the keyword's id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"
#include "options/option_model.h"
#include "platform/types.h"

namespace tarken::host {

struct PaperSize {
  const char* name;
  int width;  // points
  int height;
};
// The paper sizes of every model's description, the first its default.
inline constexpr PaperSize kPaperSizes[] = {
    {"Letter", 612, 792}, {"Legal", 612, 1008}, {"Tabloid", 792, 1224}, {"A4", 595, 842}, {"A3", 842, 1191},
};

struct PrinterKeyword {
  uint16_t id;
  std::string keyword;                  // the description's keyword: "PageSize", "Collate"
  std::string name;                     // its display name
  std::vector<std::string> options;     // the display names of its options
  std::optional<options::Field> field;  // the record's field behind it; none for PageSize
  std::vector<uint16_t> values;         // with a field: the field's value of each option
};

// Option `option1` of `keyword1` cannot be chosen together with option `option2` of `keyword2`;
// the second is the one that a resolution changes.
struct OptionConstraint {
  uint16_t keyword1;
  uint16_t option1;
  uint16_t keyword2;
  uint16_t option2;

  bool operator==(const OptionConstraint&) const = default;
};

struct PrinterKeywords {
  std::vector<PrinterKeyword> keywords;
  std::vector<OptionConstraint> constraints;
  uint16_t count_a = 0;  // keywords from 3600 on: host key 4000
  uint16_t count_b = 0;  // keywords from 3800 on: host key 4001
};

// The keywords of copier model 1 to 11, made once and kept for the process.
TARKEN_API const PrinterKeywords& ModelKeywords(int model);

// The keyword of that id, null for none.
TARKEN_API const PrinterKeyword* FindKeyword(const PrinterKeywords& keywords, uint16_t id);

}  // namespace tarken::host
