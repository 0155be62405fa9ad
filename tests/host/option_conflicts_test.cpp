// SPDX-License-Identifier: Apache-2.0
// The host's option keywords and its conflict check, and the plug-in's conflict dialog run on
// them: the host fills the option array in the order the dialog lists it, names what the plug-in
// does not, and resolves the conflict when the user chooses OK.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "abi/conflict_dialog.h"
#include "abi/host_callbacks.h"
#include "abi/option_array.h"
#include "host/option_check.h"
#include "host/printer.h"
#include "host/printer_keywords.h"
#include "host/settings_store.h"
#include "options/job_options.h"
#include "platform/dialog_items.h"
#include "platform/global_memory.h"
#include "platform/modal_dialog.h"
#include "platform/module.h"
#include "platform/user_input.h"
#include "plugin/oem_session.h"
#include "tests/host/store_test_support.h"
#include "tests/support/run_program.h"

namespace {

using option_array::MakeEntry;
using tarken::host::CheckOptions;
using tarken::host::ModelKeywords;
using tarken::host::OptionCheck;
using tarken::host::PrinterKeyword;
using tarken::host::PrinterKeywords;

// The result refers into the caller's list, which must hold at least one keyword. A name that is
// missing records a failure and gives the first keyword, because a reference has to name
// something; the test then runs on, already failed.
const PrinterKeyword& Named(const PrinterKeywords& keywords, const std::string& keyword) {
  for (const PrinterKeyword& each : keywords.keywords) {
    if (each.keyword == keyword) return each;
  }
  ADD_FAILURE() << "no keyword " << keyword;
  return keywords.keywords.front();
}

// The check on a model's keywords with the options chosen by keyword (the first when none is).
OptionCheck Check(const std::map<std::string, uint32_t>& chosen, int model = 10) {
  // The lookup goes from each keyword the check asks about to the map, so a name in `chosen` that
  // no keyword of the model bears has no effect and raises no failure. The numbers are option
  // indexes counted from 0: {"Collate", 1} is Collate's second option.
  return CheckOptions(ModelKeywords(model), [&](const PrinterKeyword& keyword) {
    const auto found = chosen.find(keyword.keyword);
    return found == chosen.end() ? 0u : found->second;
  });
}

// An id has a place in the option array when it lies in 3400 to 3407, or in the first count_a
// numbers from 3600, or in the first count_b numbers from 3800. With a count_a of 2, for instance,
// 3600 and 3601 pass and 3602 fails.
TEST(OptionCheckTest, EveryModelsKeywordsFillTheRangesThatTheirCountsGive) {
  for (int model = 1; model <= 11; ++model) {
    const PrinterKeywords& keywords = ModelKeywords(model);
    EXPECT_EQ(keywords.keywords.front().keyword, "PageSize");
    EXPECT_EQ(keywords.keywords.front().id, 3400);
    std::set<uint16_t> ids;
    for (const PrinterKeyword& keyword : keywords.keywords) {
      const bool fixed = keyword.id >= 3400 && keyword.id <= 3407;
      const bool in_a = keyword.id >= 3600 && keyword.id < 3600 + keywords.count_a;
      const bool in_b = keyword.id >= 3800 && keyword.id < 3800 + keywords.count_b;
      EXPECT_TRUE(fixed || in_a || in_b) << "model " << model << ": " << keyword.id
                                         << " has no entry in the option array";
      EXPECT_TRUE(ids.insert(keyword.id).second) << "model " << model << ": " << keyword.id << " twice";
      EXPECT_FALSE(keyword.options.empty()) << keyword.keyword;
      // A keyword tied to a field of the record needs one value for each option, so that an option
      // index can be turned into a field value. A keyword without a field must carry no values.
      EXPECT_EQ(keyword.values.size(), keyword.field ? keyword.options.size() : 0u) << keyword.keyword;
    }
    EXPECT_EQ(ids.size(), keywords.keywords.size());
    // Both sides are booleans: the constraints must be empty exactly when the model is none of 3,
    // 4 and 10.
    EXPECT_EQ(keywords.constraints.empty(), model != 3 && model != 4 && model != 10) << "model " << model;
  }
  EXPECT_EQ(Named(ModelKeywords(10), "Collate").id, 3407);
  EXPECT_EQ(Named(ModelKeywords(10), "Duplex").id, 3405);
  EXPECT_EQ(Named(ModelKeywords(10), "OutputBin").id, 3406);
}

// Each case is held against three results of one check: the first broken constraint, the list of
// changes that would mend it, and the option array that shows both.
TEST(OptionCheckTest, EveryBrokenConstraintIsResolvedOnItsSecondKeyword) {
  const PrinterKeywords& keywords = ModelKeywords(10);
  const uint16_t staple = Named(keywords, "StaplePosition").id;
  const uint16_t collate = Named(keywords, "Collate").id;
  const uint16_t face_up = Named(keywords, "OutputFaceUp").id;
  const uint16_t sorter = Named(ModelKeywords(3), "Sorter").id;
  using Change = OptionCheck::Change;
  // `chosen` holds option indexes by keyword name, while `conflict` and `changes` use keyword ids.
  // The order of `changes` matters, since the vectors are compared whole.
  struct Case {
    const char* what;
    int model;
    std::map<std::string, uint32_t> chosen;
    std::optional<tarken::host::OptionConstraint> conflict;  // the first broken, as the dialog names it
    std::vector<Change> changes;
  };
  // In "stapled, not collated", StaplePosition 3 with Collate 0 breaks a rule, and the answer
  // moves the second keyword, Collate, to 1 and leaves the staple alone. With both staple rules
  // broken, the conflict names just the first pair, but the changes mend both: Collate to 1 and
  // OutputFaceUp to 0.
  const Case cases[] = {
      {"first options", 10, {}, std::nullopt, {}},
      {"stapled and collated", 10, {{"StaplePosition", 1}, {"Collate", 1}}, std::nullopt, {}},
      {"stapled, not collated", 10, {{"StaplePosition", 3}, {"Collate", 0}}, {{staple, 3, collate, 0}}, {{collate, 1}}},
      {"stapled face up",
       10,
       {{"StaplePosition", 4}, {"Collate", 1}, {"OutputFaceUp", 1}},
       {{staple, 4, face_up, 1}},
       {{face_up, 0}}},
      {"both staple rules broken",
       10,
       {{"StaplePosition", 3}, {"Collate", 0}, {"OutputFaceUp", 1}},
       {{staple, 3, collate, 0}},
       {{collate, 1}, {face_up, 0}}},
      {"an option beyond the keyword's counts as its first", 10, {{"StaplePosition", 9}}, std::nullopt, {}},
      {"model 3: the sorter, not collated",
       3,
       {{"Sorter", 1}, {"Collate", 0}},
       {{sorter, 1, collate, 0}},
       {{collate, 1}}},
      {"model 4: the sorter, collated", 4, {{"Sorter", 1}, {"Collate", 1}}, std::nullopt, {}},
      {"model 2: its couplings are no constraints", 2, {{"Staple", 1}, {"ProductionMode", 1}}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const PrinterKeywords& model_keywords = ModelKeywords(c.model);
    const uint32_t count = option_array::EntryCount(model_keywords.count_a, model_keywords.count_b);
    const OptionCheck check = Check(c.chosen, c.model);
    // This must stop the test when it fails: past it, a conflict expected is also a conflict
    // found, so both can be dereferenced below. The size is asserted for the same reason, before
    // the entries are indexed.
    ASSERT_EQ(check.conflict.has_value(), c.conflict.has_value()) << c.what;
    ASSERT_EQ(check.entries.size(), count) << c.what;
    if (c.conflict) {
      EXPECT_EQ(*check.conflict, *c.conflict) << c.what;
    }
    EXPECT_EQ(check.changes, c.changes) << c.what;
    // The dialog's list: every keyword's option now, and after OK with every change made.
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t id = *option_array::EntryKeyword(i, model_keywords.count_a, model_keywords.count_b);
      // The array also has entries for ids that the model has no keyword for, such as 3401 on
      // model 10. The lookup gives null there, and the entry is expected to hold option 0 both now
      // and after.
      const PrinterKeyword* keyword = tarken::host::FindKeyword(model_keywords, id);
      const auto chosen = keyword == nullptr ? c.chosen.end() : c.chosen.find(keyword->keyword);
      uint16_t now = chosen == c.chosen.end() ? 0 : static_cast<uint16_t>(chosen->second);
      // An index past the keyword's options is read as 0, which is why StaplePosition 9 expects an
      // entry of 0 and no conflict.
      if (keyword != nullptr && now >= keyword->options.size()) now = 0;
      // An entry without a change repeats its present option. For StaplePosition 3 with Collate 0,
      // the staple's entry is MakeEntry(3, 3) and Collate's is MakeEntry(0, 1).
      uint16_t after = now;
      for (const Change& change : c.changes) {
        if (change.keyword == id) after = change.option;
      }
      EXPECT_EQ(check.entries[i], MakeEntry(now, after)) << c.what << ", entry " << i;
    }
  }
}

// A keyword none of whose options is free of conflict: the resolution ends, changing nothing, and
// its OK leaves the constraint broken.
TEST(OptionCheckTest, AResolutionThatCannotBeMadeEnds) {
  PrinterKeywords keywords;
  keywords.keywords = {{3400, "A", "A", {"a0", "a1"}, std::nullopt, {}},
                       {3401, "B", "B", {"b0", "b1"}, std::nullopt, {}}};
  keywords.constraints = {{3400, 1, 3401, 0}, {3400, 1, 3401, 1}};
  // A stands at a1 and B at b0, which breaks the first constraint. Moving B to b1 would break the
  // second, so a search that went on until B was free would not end.
  const OptionCheck check =
      CheckOptions(keywords, [](const PrinterKeyword& keyword) { return keyword.id == 3400 ? 1u : 0u; });
  ASSERT_TRUE(check.conflict.has_value());
  EXPECT_TRUE(check.changes.empty());
}

// Reads what the conflict dialog shows, then answers OK.
class OkDriver final : public platform::ModalDialogDriver {
 public:
  // The texts are read in the order that the test's expected list has them: first keyword and
  // option, second keyword and option, then the list. They are read before the click, because OK
  // answers the dialog.
  void Run(HWND dialog) override {
    for (int id : {conflict_controls::kKeyword1, conflict_controls::kOption1, conflict_controls::kKeyword2,
                   conflict_controls::kOption2, conflict_controls::kList}) {
      char text[2048];
      GetDlgItemText(dialog, id, text, sizeof text);
      shown.emplace_back(text);
    }
    platform::input::Click(GetDlgItem(dialog, conflict_controls::kOk));
  }
  std::vector<std::string> shown;
};

// The folder is declared before the store because the store's path is built from it. Members go in
// reverse order, so the store is gone before the folder that holds its file.
class HostConflictTest : public ::testing::Test {
 protected:
  test_support::TemporaryFolder folder_;
  std::unique_ptr<tarken::host::SettingsStore> store_ =
      tarken::host::SettingsStore::Open(folder_.path() + "/settings.db");
};

// The test follows one conflict through the whole exchange: a pending record that breaks a rule,
// the callback that reports it, the dialog that shows it, and the call that resolves it.
TEST_F(HostConflictTest, TheConflictDialogShowsAndResolvesTheHostsConflict) {
  tarken::host::Printer printer(*store_, tarken::host::testing::AddPrinter(*store_, "Office"));
  // The keywords, counts and ids below are taken from model 10, so another model would make the
  // rest meaningless.
  ASSERT_EQ(printer.description().model, 10);
  tarken::host::PluginSession& plugin = printer.session();
  // A record that breaks the staple rule, as a raw change stores it.
  options::JobOptions record = printer.LoadOptions();
  options::SetWord(record, options::Field::StaplePosition, 1);
  options::SetWord(record, options::Field::Collate, 0);
  printer.SetPendingOptions(record);
  const auto validate = reinterpret_cast<host_callbacks::ValidateOptionArray>(
      GetProcAddress(plugin.host_module(), "DRVValidateOptionArray"));
  ASSERT_NE(validate, nullptr);

  const PrinterKeywords& keywords = ModelKeywords(10);
  // The session block and, through it, the option array stay locked until the end of the test,
  // since both pointers are used up to the last validation. They are unlocked in reverse order.
  auto* session = static_cast<OemSession*>(GlobalLock(plugin.handle()));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->KeywordCountA, keywords.count_a);
  EXPECT_EQ(session->KeywordCountB, keywords.count_b);
  auto* entries = static_cast<DWORD*>(GlobalLock(session->OptionArray));
  ASSERT_NE(entries, nullptr);

  // As the plug-in's conflict check asks: the array, its count and the four conflict words.
  WORD count = static_cast<WORD>(option_array::EntryCount(keywords.count_a, keywords.count_b) - 1);
  // With a count one short the callback answers 0, the same answer as for no conflict. The right
  // count afterwards answers 1, so a 0 has to be read together with the count that was passed.
  EXPECT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 0)
      << "a count that is not the array's";
  ++count;
  ASSERT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 1);
  // The callback got the address of the first conflict word and filled all four: StaplePosition at
  // option 1 against Collate, id 3407, at option 0.
  EXPECT_EQ(session->ConflictKeyword1, Named(keywords, "StaplePosition").id);
  EXPECT_EQ(session->ConflictOption1, 1);
  EXPECT_EQ(session->ConflictKeyword2, 3407);
  EXPECT_EQ(session->ConflictOption2, 0);

  OkDriver driver;
  // The driver is a local object registered with the platform, so it is taken out again right
  // after the dialog returns.
  platform::SetModalDialogDriver(&driver);
  session->ShowCancel = 1;
  const int answer = DialogBoxParam(plugin.plugin(), kConflictTemplate, 0, plugin.Export<DLGPROC>("OEMUICDLG"),
                                    reinterpret_cast<LPARAM>(session));
  platform::SetModalDialogDriver(nullptr);
  EXPECT_EQ(answer, conflict_controls::kOk);
  // The list's one line is the keyword, its option now and its option after OK, parted by tabs.
  // StaplePosition is not listed, as its option stays the same.
  EXPECT_EQ(driver.shown, (std::vector<std::string>{"Staple Position", "One Corner, Portrait", "Collate", "off",
                                                    "Collate\toff\ton"}));

  // OK: the check tells the host, without the array, to resolve the conflict.
  validate(plugin.host_context(), nullptr, nullptr, nullptr);
  EXPECT_EQ(options::Word(printer.LoadOptions(), options::Field::Collate), 1) << "Collate's other option, pending";
  EXPECT_EQ(options::Word(printer.LoadOptions(), options::Field::StaplePosition), 1);
  // The array and the count are those that gave 1 before, so this 0 means that the conflict is
  // gone.
  EXPECT_EQ(validate(plugin.host_context(), entries, &count, &session->ConflictKeyword1), 0);
  GlobalUnlock(session->OptionArray);
  GlobalUnlock(plugin.handle());
}

// The callbacks are looked up by name in the host's module and called with the session's context
// number.
TEST_F(HostConflictTest, TheKeywordCallbacksNameTheDescriptionsKeywords) {
  tarken::host::Printer printer(*store_, tarken::host::testing::AddPrinter(*store_, "Office"));
  const HMODULE host = printer.session().host_module();
  const WORD context = printer.session().host_context();
  const auto options =
      reinterpret_cast<host_callbacks::GetKeywordNumOptions>(GetProcAddress(host, "DRVGetKeywordNumOptions"));
  const auto name =
      reinterpret_cast<host_callbacks::GetKeywordTranslation>(GetProcAddress(host, "DRVGetKeywordTranslation"));
  const auto option_name = reinterpret_cast<host_callbacks::GetKeywordOptionTranslation>(
      GetProcAddress(host, "DRVGetKeywordOptionTranslation"));
  ASSERT_TRUE(options && name && option_name);

  EXPECT_EQ(options(context, 3400), 5) << "the paper sizes";
  EXPECT_EQ(options(context, 3405), 3) << "Duplex";
  EXPECT_EQ(options(context, 3401), 0) << "the description has no InputSlot";
  char text[8] = "xxxxxxx";
  WORD size = sizeof text;
  const uint16_t staple = Named(ModelKeywords(10), "StaplePosition").id;
  // The room is 8 bytes, so "Staple Position" is cut to its first 7 characters and the terminator
  // takes the last byte.
  EXPECT_EQ(name(context, staple, text, &size), 1);
  EXPECT_STREQ(text, "Staple ") << "cut to the room and terminated";
  // The size is passed by address, so it is set afresh before the next call.
  size = sizeof text;
  EXPECT_EQ(option_name(context, 3400, 3, text, &size), 1);
  EXPECT_STREQ(text, "A4");
  // Paper size has 5 options, indexes 0 to 4. Index 5 is refused and the buffer keeps the text of
  // the call before.
  EXPECT_EQ(option_name(context, 3400, 5, text, &size), 0) << "no such option";
  EXPECT_STREQ(text, "A4");
  EXPECT_EQ(name(0xFFFF, staple, text, &size), 0) << "no such context";
}

}  // namespace
