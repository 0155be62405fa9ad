#include "host/printer_keywords.h"

#include <algorithm>

namespace tarken::host {
namespace {

constexpr const char* kPaperSizes[] = {"Letter", "Legal", "Tabloid", "A4", "A3"};
constexpr const char* kPaperSources[] = {"Auto Select", "Tray 1", "Tray 2", "Bypass Tray"};
constexpr const char* kOrientations[] = {"Portrait", "Landscape", "Rotated Landscape"};
constexpr const char* kMediaTypes[] = {"Plain Paper", "Transparency", "Heavy Paper"};
constexpr const char* kResolutions[] = {"400 dpi", "600 dpi"};
constexpr const char* kDuplexModes[] = {"None", "Long Edge", "Short Edge"};
constexpr const char* kOutputBins[] = {"Face Down Tray", "Face Up Tray", "Sorter"};
constexpr const char* kFinishers[] = {"None", "Stapler"};
constexpr const char* kHolePunches[] = {"Off", "Two Holes", "Three Holes"};
constexpr const char* kTrappings[] = {"Off", "On"};

constexpr PrinterKeyword kKeywords[] = {
    {3400, "Paper Size", kPaperSizes},     {3401, "Paper Source", kPaperSources},
    {3402, "Orientation", kOrientations},  {3403, "Media Type", kMediaTypes},
    {3404, "Resolution", kResolutions},    {3405, "Duplex", kDuplexModes},
    {3406, "Output Bin", kOutputBins},     {3407, "Finisher", kFinishers},
    {3600, "Hole Punch", kHolePunches},    {3800, "Trapping", kTrappings},
};

// Transparencies are printed on one side, from the bypass tray, face up.
constexpr OptionConstraint kConstraints[] = {
    {3403, 1, 3405, 1}, {3403, 1, 3405, 2}, {3403, 1, 3401, 1}, {3403, 1, 3401, 2}, {3403, 1, 3406, 0},
    {3400, 2, 3600, 2}, {3400, 4, 3600, 2},  // no three holes across the long papers
};

// The keywords of the range that starts at `first_id` (ranges are 200 ids apart).
constexpr uint16_t CountFrom(uint16_t first_id) {
  const auto in_range = [first_id](const PrinterKeyword& keyword) {
    return keyword.id >= first_id && keyword.id < first_id + 200;
  };
  return static_cast<uint16_t>(std::count_if(std::begin(kKeywords), std::end(kKeywords), in_range));
}

constexpr PrinterKeywords kCopierKeywords = {kKeywords, kConstraints, CountFrom(3600), CountFrom(3800)};

}  // namespace

const PrinterKeywords& CopierKeywords() { return kCopierKeywords; }

const PrinterKeyword* FindKeyword(const PrinterKeywords& keywords, uint16_t id) {
  for (const PrinterKeyword& keyword : keywords.keywords) {
    if (keyword.id == id) return &keyword;
  }
  return nullptr;
}

}  // namespace tarken::host
