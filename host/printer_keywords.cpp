// SPDX-License-Identifier: Apache-2.0
#include "host/printer_keywords.h"

#include <array>
#include <cassert>

#include "options/option_constraints.h"
#include "options/option_model.h"

namespace tarken::host {
namespace {

// Builds the keyword table of each copier model and the pairs of options that exclude each other.
// MakeKeywords sorts the model's options into main, shown and other keywords, numbers each group
// from its own first id and joins the groups in that order. AddConstraints runs last, because it
// finds keywords by their field and records their ids and option positions. ModelKeywords keeps
// the finished tables, and FindKeyword searches one by id.
constexpr uint16_t kFirstMainKeyword = 3400;
constexpr uint16_t kFirstShownKeyword = 3600;
constexpr uint16_t kFirstOtherKeyword = 3800;

// The description's main keywords in the order of their ids from 3400.
constexpr const char* kMainKeywords[] = {"PageSize",   "InputSlot", "Orientation", "MediaType",
                                         "Resolution", "Duplex",    "OutputBin",   "Collate"};
constexpr const char* kPaperSizeKeyword = "PageSize";

// With no field and no values, this keyword is never matched by FindFieldKeyword, so no constraint
// pair names it.
PrinterKeyword PaperSizeKeyword() {
  PrinterKeyword keyword{kFirstMainKeyword, kPaperSizeKeyword, "Paper Size", {}, std::nullopt, {}};
  for (const PaperSize& size : kPaperSizes) keyword.options.emplace_back(size.name);
  return keyword;
}

// Options and values are filled in step: position i in both is the same choice, which lets a
// constraint name an option by its position.
PrinterKeyword MakeFieldKeyword(uint16_t id, const options::Option& option) {
  PrinterKeyword keyword{id, std::string(option.keyword), option.label, {}, option.field, {}};
  for (const options::Choice& choice : option.choices) {
    keyword.options.push_back(choice.label);
    keyword.values.push_back(choice.value);
  }
  return keyword;
}

// The id is the name's position in the table, so reordering the table renumbers the keywords:
// Duplex, at position 5, gets 3405. A keyword that a model lacks leaves a gap.
std::optional<uint16_t> MainKeywordId(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kMainKeywords); ++i) {
    if (name == kMainKeywords[i]) return static_cast<uint16_t>(kFirstMainKeyword + i);
  }
  return std::nullopt;
}

const PrinterKeyword* FindFieldKeyword(const PrinterKeywords& keywords, options::Field field) {
  for (const PrinterKeyword& keyword : keywords.keywords) {
    if (keyword.field == field) return &keyword;
  }
  return nullptr;
}

// Each rule that always holds, as the pairs that the description constrains, forcing option first.
void AddConstraints(PrinterKeywords& keywords, int model) {
  for (const options::OptionConstraint& row : options::ModelConstraints(model)) {
    const PrinterKeyword* forcing = FindFieldKeyword(keywords, row.field);
    const PrinterKeyword* forced = FindFieldKeyword(keywords, row.forced_field);
    // A rule is left out when it depends on more than its forcing field, or when the model
    // describes no keyword for one of its two fields.
    if (!row.always_holds() || forcing == nullptr || forced == nullptr) continue;
    for (std::size_t a = 0; a < forcing->values.size(); ++a) {
      if (!row.Forces(forcing->values[a])) continue;
      for (std::size_t b = 0; b < forced->values.size(); ++b) {
        // Each option except the forced one is excluded. If value 4 forces value 0, with values
        // {0, 4} and {0, 1, 2}, option 1 of the first keyword is paired with options 1 and 2 of
        // the second.
        if (forced->values[b] == row.forced_value) continue;
        keywords.constraints.push_back({forcing->id, static_cast<uint16_t>(a), forced->id, static_cast<uint16_t>(b)});
      }
    }
  }
}

PrinterKeywords MakeKeywords(int model) {
  const options::OptionModel option_model(model);
  PrinterKeywords keywords;
  keywords.keywords.push_back(PaperSizeKeyword());
  std::vector<PrinterKeyword> shown;
  std::vector<PrinterKeyword> others;
  for (const options::Option& option : option_model.options()) {
    if (!options::IsDescribedChoice(option)) continue;
    // Main keywords are added in the order of the model's options, not of their ids, so the list
    // need not be sorted by id.
    if (const std::optional<uint16_t> main = MainKeywordId(option.keyword)) {
      keywords.keywords.push_back(MakeFieldKeyword(*main, option));
    } else if (option.page != options::Page::kNone) {
      // The size is read before the keyword is added, so ids run without gaps: 3600, 3601, 3602.
      shown.push_back(MakeFieldKeyword(static_cast<uint16_t>(kFirstShownKeyword + shown.size()), option));
    } else {
      others.push_back(MakeFieldKeyword(static_cast<uint16_t>(kFirstOtherKeyword + others.size()), option));
    }
  }
  keywords.count_a = static_cast<uint16_t>(shown.size());
  keywords.count_b = static_cast<uint16_t>(others.size());
  keywords.keywords.insert(keywords.keywords.end(), shown.begin(), shown.end());
  keywords.keywords.insert(keywords.keywords.end(), others.begin(), others.end());
  AddConstraints(keywords, model);
  return keywords;
}

}  // namespace

const PrinterKeywords& ModelKeywords(int model) {
  // The first call builds the tables of all models; initialization of a local static is
  // thread-safe, and the references handed out stay valid until the process ends.
  static const std::array<PrinterKeywords, options::kModelCount> kKeywords = [] {
    std::array<PrinterKeywords, options::kModelCount> made;
    for (int each = 1; each <= options::kModelCount; ++each)
      made[static_cast<std::size_t>(each - 1)] = MakeKeywords(each);
    return made;
  }();
  // Keeping the model in range is up to the caller; assert checks it only in builds without
  // NDEBUG.
  assert(model >= 1 && model <= options::kModelCount);
  return kKeywords[static_cast<std::size_t>(model - 1)];
}

const PrinterKeyword* FindKeyword(const PrinterKeywords& keywords, uint16_t id) {
  for (const PrinterKeyword& keyword : keywords.keywords) {
    if (keyword.id == id) return &keyword;
  }
  return nullptr;
}

}  // namespace tarken::host
