// SPDX-License-Identifier: Apache-2.0
#include "options/option_constraints.h"

#include <algorithm>
#include <array>

namespace options {
namespace {

using F = Field;

// Model 10's Tray page: choosing any staple position (any value but None, 0) checks Collate and
// unchecks Face Up, and disables both while the position stands.
constexpr OptionConstraint kModel10[] = {
    {F::StaplePosition, ForcingTest::kIsNot, 0, F::Collate, 1, OtherWay::kRefused, 0,
     "choosing a staple position checks Collate and disables it"},
    {F::StaplePosition, ForcingTest::kIsNot, 0, F::OutputFaceUp, 0, OtherWay::kRefused, 0,
     "choosing a staple position unchecks Face Up and disables it"},
};

// Models 3 and 4: "Use Sorter" and Collate follow each other.
constexpr OptionConstraint kModels3And4[] = {
    {F::Sorter, ForcingTest::kIs, 1, F::Collate, 1, OtherWay::kReleases, 0,
     "checking Use Sorter checks Collate, and unchecking Collate unchecks Use Sorter"},
};

// Model 2: checking Staple, or the Production Mode box (hidden on its template), checks Collate;
// Collate stays free to change afterwards.
constexpr OptionConstraint kModel2[] = {
    {F::Staple, ForcingTest::kIs, 1, F::Collate, 1, OtherWay::kAllowed, 0, "checking Staple checks Collate"},
    {F::ProductionMode, ForcingTest::kIs, 1, F::Collate, 1, OtherWay::kAllowed, 0,
     "checking Production Mode checks Collate"},
};

// One table per model, models 1 to 11 at indices 0 to 10.
constexpr std::array<std::span<const OptionConstraint>, kModelCount> kTables = {
    std::span<const OptionConstraint>{},  // 1
    kModel2,
    kModels3And4,
    kModels3And4,
    {},
    {},
    {},
    {},
    {},  // 5 to 9
    kModel10,
    {},  // 11
};

// A forced value is always one of its field's choices, so that settling writes a value the field
// may hold; a row never forces its own field.
constexpr bool RowsAreSound() {
  for (const auto& table : kTables) {
    for (const OptionConstraint& row : table) {
      if (row.field == row.forced_field) return false;
      if (row.other_way == OtherWay::kReleases && row.Forces(row.released_value)) return false;
    }
  }
  return true;
}
static_assert(RowsAreSound());

bool Named(std::span<const Field> named, Field field) {
  return std::find(named.begin(), named.end(), field) != named.end();
}

std::string Value(const OptionModel& option_model, const JobOptions& record, Field field) {
  const Option& option = option_model.Get(field);
  return std::string(option.keyword) + "=" + OptionModel::ValueName(option, record);
}

std::string Rule(const OptionConstraint& row) { return std::string("the Tray page: ") + row.page_behaviour; }

std::string Together(const OptionModel& option_model, const JobOptions& record, const OptionConstraint& row) {
  return Value(option_model, record, row.field) + " and " + Value(option_model, record, row.forced_field) +
         " cannot be chosen together (" + Rule(row) + ")";
}

// Notice of a value written by the rule, because of the value of `because`.
std::string Settled(const OptionModel& option_model, const JobOptions& record, Field written, Field because,
                    const OptionConstraint& row) {
  return Value(option_model, record, written) + ", because " + Value(option_model, record, because) + " (" + Rule(row) +
         ")";
}

}  // namespace

std::span<const OptionConstraint> ModelConstraints(int model) {
  if (model < 1 || model > kModelCount) return {};
  return kTables[static_cast<std::size_t>(model - 1)];
}

ConstraintOutcome SettleConstraints(const OptionModel& option_model, const JobOptions& before, JobOptions& after,
                                    std::span<const Field> named) {
  ConstraintOutcome outcome;
  JobOptions settled = after;
  for (const OptionConstraint& row : ModelConstraints(option_model.model())) {
    if (!row.Forces(settled) || row.HeldBy(settled)) continue;
    const bool forcing_named = Named(named, row.field);
    const bool forced_named = Named(named, row.forced_field);
    if (!row.always_holds()) {
      // A coupling acts only as its choice is made, and yields to a value given with it.
      if (forcing_named && !forced_named && !row.Forces(before)) {
        SetWord(settled, row.forced_field, row.forced_value);
        outcome.notices.push_back(Settled(option_model, settled, row.forced_field, row.field, row));
      }
      continue;
    }
    if (forcing_named && !forced_named) {
      SetWord(settled, row.forced_field, row.forced_value);
      outcome.notices.push_back(Settled(option_model, settled, row.forced_field, row.field, row));
    } else if (!forcing_named && !forced_named) {
      continue;  // the record broke the row before the change: reported, not this change's fault
    } else if (!forcing_named && row.other_way == OtherWay::kReleases) {
      SetWord(settled, row.field, row.released_value);
      outcome.notices.push_back(Settled(option_model, settled, row.field, row.forced_field, row));
    } else {
      outcome.refusals.push_back(Together(option_model, settled, row));
    }
  }
  if (outcome.refusals.empty()) after = settled;
  return outcome;
}

std::vector<std::string> SettleFieldsThatYield(const OptionModel& option_model, JobOptions& record,
                                               std::span<const Field> yielding) {
  std::vector<std::string> notices;
  for (const OptionConstraint& row : ModelConstraints(option_model.model())) {
    if (!row.always_holds() || !row.Forces(record) || row.HeldBy(record) || !Named(yielding, row.forced_field)) {
      continue;
    }
    SetWord(record, row.forced_field, row.forced_value);
    notices.push_back(Settled(option_model, record, row.forced_field, row.field, row));
  }
  return notices;
}

void ThrowIfRefused(const ConstraintOutcome& outcome) {
  if (outcome.refusals.empty()) return;
  std::string message;
  for (const std::string& refusal : outcome.refusals) message += (message.empty() ? "" : "\n") + refusal;
  throw OptionError(message);
}

std::vector<std::string> ApplyAssignmentsWithConstraints(const OptionModel& option_model, JobOptions& record,
                                                         std::span<const std::string> assignments, ParseMode mode) {
  JobOptions changed = record;
  option_model.ApplyAssignments(changed, assignments, mode);
  if (mode == ParseMode::kRaw) {
    record = changed;
    return {};
  }
  std::vector<Field> named;
  for (const std::string& assignment : assignments) {
    named.push_back(option_model.ParseAssignment(assignment, mode).field);
  }
  ConstraintOutcome outcome = SettleConstraints(option_model, record, changed, named);
  ThrowIfRefused(outcome);
  record = changed;
  return std::move(outcome.notices);
}

std::vector<std::string> BrokenConstraints(const OptionModel& option_model, const JobOptions& record) {
  std::vector<std::string> broken;
  for (const OptionConstraint& row : ModelConstraints(option_model.model())) {
    if (row.always_holds() && row.Forces(record) && !row.HeldBy(record)) {
      broken.push_back(Value(option_model, record, row.field) + " with " +
                       Value(option_model, record, row.forced_field) + " (" + Rule(row) + ")");
    }
  }
  return broken;
}

void RequireConstraintsHeld(const OptionModel& option_model, const JobOptions& record, const std::string& what) {
  const std::vector<std::string> broken = BrokenConstraints(option_model, record);
  if (broken.empty()) return;
  std::string message = what;
  for (const std::string& line : broken) message += "\n" + line;
  throw OptionError(message);
}

}  // namespace options
