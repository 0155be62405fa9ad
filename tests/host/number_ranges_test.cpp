// SPDX-License-Identifier: Apache-2.0
// The ranges of the fields that are plain numbers are what each model's pages read back. An Apply of
// the model's whole sheet, over a record whose numbers all hold one value, keeps a number the pages
// do not read, and makes of one they read what its control shows: a field that every Apply keeps
// takes every 16-bit number, one that the pages read back takes exactly the values they give. So
// `options set` refuses no value that an Apply keeps, and takes none that an Apply would change.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "options/job_options.h"
#include "options/option_model.h"

namespace tarken::host {
namespace {

using options::OptionKind;

// Both ends of the 16-bit range, the small numbers the pages use, and a few beyond them.
constexpr uint16_t kSamples[] = {0, 1, 2, 3, 7, 255, 0x7FFF, 0x8000, 0xFFFF};

class NumberRangesTest : public ::testing::TestWithParam<int> {};

TEST_P(NumberRangesTest, EachNumbersRangeIsWhatTheModelsPagesReadBack) {
  const int model = GetParam();
  const options::OptionModel option_model(model);
  auto store = SettingsStore::OpenInMemory();
  Printer::Add(*store, "Copier", model);

  // For each number, what an Apply made of each sample.
  std::map<options::Field, std::map<uint16_t, uint16_t>> applied;
  for (const uint16_t sample : kSamples) {
    Printer printer(*store, "Copier");
    options::JobOptions record = printer.LoadOptions();
    for (const options::Option& option : option_model.options()) {
      if (option.kind == OptionKind::kNumber) options::SetWord(record, option.field, sample);
    }
    printer.StoreOptions(record);
    SheetDriver(printer).Ok();
    const options::JobOptions after = printer.LoadOptions();
    for (const options::Option& option : option_model.options()) {
      if (option.kind == OptionKind::kNumber) applied[option.field][sample] = options::Word(after, option.field);
    }
  }

  for (const options::Option& option : option_model.options()) {
    if (option.kind != OptionKind::kNumber) continue;
    SCOPED_TRACE(std::string(option.name) + " on model " + std::to_string(model));
    const std::map<uint16_t, uint16_t>& results = applied[option.field];
    const bool all_kept =
        std::all_of(results.begin(), results.end(), [](const auto& r) { return r.first == r.second; });
    std::set<uint16_t> read_back;
    for (const auto& [sample, result] : results) {
      read_back.insert(result);
      EXPECT_NO_THROW(option_model.ParseValue(option, std::to_string(result), options::ParseMode::kChecked))
          << "an Apply made " << sample << " into " << result;
    }
    if (all_kept) {
      EXPECT_EQ(option.minimum, options::kSmallestFieldValue) << "every Apply keeps it";
      EXPECT_EQ(option.maximum, options::kLargestFieldValue) << "every Apply keeps it";
    } else {
      EXPECT_EQ(option.minimum, *read_back.begin()) << "what the pages read back";
      EXPECT_EQ(option.maximum, *read_back.rbegin()) << "what the pages read back";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, NumberRangesTest, ::testing::Range(1, 12),
                         [](const ::testing::TestParamInfo<int>& model) {
                           return "Model" + std::to_string(model.param);
                         });

}  // namespace
}  // namespace tarken::host
