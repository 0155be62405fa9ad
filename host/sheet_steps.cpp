// SPDX-License-Identifier: Apache-2.0
#include "host/sheet_steps.h"

#include <algorithm>

#include <cassert>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "abi/conflict_dialog.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_kind.h"
#include "platform/window_tree.h"

namespace tarken::host {
namespace {

using platform::WindowInfo;
using platform::WindowKind;
namespace input = platform::input;

// Gives each window kind a bit of its own, so that a rule holds the kinds it accepts as one mask
// and Resolve tests a control with a single `&`. The enumerators must stay below 32, the width of
// the shifted value.
constexpr uint32_t KindBit(WindowKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr uint32_t kButtons = KindBit(WindowKind::kPush) | KindBit(WindowKind::kCheckbox) | KindBit(WindowKind::kRadio);
constexpr uint32_t kEdits = KindBit(WindowKind::kEdit);
constexpr uint32_t kCombos = KindBit(WindowKind::kCombo);

// The user's gesture of a step on its control.
using InputGesture = bool (*)(const StepTarget& target, const SheetStep& step);

// One row of the step table, which serves all stages: parsing reads the name, words and usage,
// Resolve reads the kinds, and PlatformInputHands::Gesture calls the gesture.
struct StepRule {
  std::string_view name;
  StepAction action;
  std::string_view usage;  // the words after the name
  int words;               // how many; show reads its optional words itself
  uint32_t kinds;          // the control kinds the step takes; 0 for a step that names no control
  std::string_view kinds_text;
  InputGesture gesture;  // the platform input that does it; null for the steps that are no input on a control
};

// Shared by click and defaults, which differ only in how Resolve finds the button.
bool ClickControl(const StepTarget& target, const SheetStep&) { return input::Click(target.control); }

// A step with a null gesture has to be handled in the switch of RunSheetSteps, which moves on
// before it asks for a gesture. The defaults row has kinds 0 although it acts on a control,
// because its button comes from kDefaultsButtons and not from a CONTROL word.
constexpr StepRule kStepRules[] = {
    {"click", StepAction::kClick, "PAGE CONTROL", 2, kButtons, "a push, checkbox or radio control", ClickControl},
    {"select", StepAction::kSelect, "PAGE CONTROL ITEM", 3, kCombos, "a combo control",
     [](const StepTarget& target, const SheetStep&) { return input::ChooseListItem(target.control, target.item); }},
    {"type", StepAction::kType, "PAGE CONTROL TEXT", 3, kEdits, "an edit control",
     [](const StepTarget& target, const SheetStep& step) { return input::TypeText(target.control, step.argument); }},
    {"paste", StepAction::kPaste, "PAGE CONTROL TEXT", 3, kEdits, "an edit control",
     [](const StepTarget& target, const SheetStep& step) { return input::PasteText(target.control, step.argument); }},
    {"focus", StepAction::kFocus, "PAGE CONTROL", 2, kButtons | kEdits | kCombos,
     "a push, checkbox, radio, edit or combo control",
     [](const StepTarget& target, const SheetStep&) { return input::SetFocus(target.control); }},
    {"dropdown", StepAction::kDropDown, "PAGE CONTROL", 2, kCombos, "a combo control",
     [](const StepTarget& target, const SheetStep&) { return input::OpenDropDown(target.control); }},
    {"defaults", StepAction::kDefaults, "PAGE", 1, 0, "", ClickControl},
    {"show", StepAction::kShow, "[PAGE] [--json]", 0, 0, "", nullptr},
    {"apply", StepAction::kApply, "", 0, 0, "", nullptr},
    {"ok", StepAction::kOk, "", 0, 0, "", nullptr},
    {"cancel", StepAction::kCancel, "", 0, 0, "", nullptr},
    {"conflict", StepAction::kConflict, "ok|cancel|ignore", 1, 0, "", nullptr},
};

struct ConflictStepAnswer {
  std::string_view word;
  int button;
  std::string_view caption;
};
// The button ids must differ from 0: ConflictButton returns 0 for an unknown word, and
// UnansweredConflict reads 0 as no conflict step given.
constexpr ConflictStepAnswer kConflictAnswers[] = {
    {"ok", conflict_controls::kOk, "OK"},
    {"cancel", conflict_controls::kCancel, "Cancel"},
    {"ignore", conflict_controls::kIgnore, "Ignore"},
};

std::string_view ButtonCaption(int button) {
  for (const ConflictStepAnswer& answer : kConflictAnswers) {
    if (answer.button == button) return answer.caption;
  }
  return "no button";
}

// Why a press's conflict dialog stops the run; empty when every one was answered.
std::string UnansweredConflict(const std::vector<ShownConflict>& shown, int button) {
  for (const ShownConflict& conflict : shown) {
    // An answer of 0 marks a dialog that got no button; the first such dialog is the one reported.
    if (conflict.answer != 0) continue;
    const std::string what = "the option-conflict dialog opened (" + conflict.keyword1 + " \"" + conflict.option1 +
                             "\" and " + conflict.keyword2 + " \"" + conflict.option2 + "\" cannot be chosen together)";
    if (button == 0) return what + " and no conflict step before it answers it (conflict ok, cancel or ignore)";
    // A conflict step did choose a button, but this dialog lacks it. With `conflict cancel` before
    // `apply`, the dialog has Ignore in place of Cancel, so the message ends "offers OK and
    // Ignore, not Cancel".
    return what + " and offers OK and " + (conflict.offers_cancel ? "Cancel" : "Ignore") + ", not " +
           std::string(ButtonCaption(button));
  }
  return {};
}

// Each page's Defaults button, by the export that runs the page.
struct DefaultsButton {
  // Compared with SheetPage::procedure, which is empty for a procedure that is no export; such a
  // page matches no row.
  std::string_view procedure;
  int id;
};
constexpr DefaultsButton kDefaultsButtons[] = {
    {"SPOOLDLGPROC", 1088}, {"COLORDLGPROC", 1064},    {"EXTRADLGPROC", 1066},
    {"TRAYDLGPROC", 1067},  {"USERINFODLGPROC", 1065},
};

// Exact, case-sensitive lookup. Null tells ParseSheetSteps that a word is no step name, which is
// an error where a step must start but makes the word a possible page title after show.
const StepRule* FindRule(std::string_view name) {
  for (const StepRule& rule : kStepRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

const StepRule& RuleOf(StepAction action) {
  for (const StepRule& rule : kStepRules) {
    if (rule.action == action) return rule;
  }
  // An action without a row gets the first row, click's, so a new action needs a row of its own in
  // the table.
  return kStepRules[0];
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

std::string StepNames() {
  std::string names;
  for (const StepRule& rule : kStepRules) names += (names.empty() ? "" : ", ") + std::string(rule.name);
  return names;
}

// A control as messages name it: its caption and id, or its id alone.
std::string ControlName(const WindowInfo& info) {
  const std::string id = std::to_string(info.id);
  return info.caption.empty() ? "control " + id : "control " + Quoted(info.caption) + " (" + id + ")";
}

std::optional<int> WholeNumber(std::string_view word) {
  int number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  // The number must fill the word: "12a" stops at the "a" and gives nothing, as do an empty word
  // and a value too large for int. "-5" is accepted, so a caller that needs an index checks the
  // range itself.
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return number;
}

// The reference points into the driver's own page list, so it does not outlive a Reopen. The title
// matches in any case.
const SheetPage& FindPage(const SheetDriver& driver, const SheetStep& step) {
  if (const SheetPage* page = driver.FindPage(step.page)) return *page;
  std::string titles;
  for (const SheetPage& page : driver.pages()) titles += (titles.empty() ? "" : ", ") + page.title;
  throw SheetStepError(step.name + ": the sheet has no page " + Quoted(step.page) + " (its pages: " + titles + ")");
}

// The page's one control that the word names by id or by caption.
WindowInfo FindControl(const SheetPage& page, const SheetStep& step) {
  const std::optional<int> id = WholeNumber(step.control);
  std::vector<WindowInfo> found;
  for (const HWND child : platform::ChildWindows(page.window)) {
    std::optional<WindowInfo> info = platform::DescribeWindow(child);
    // A numeric word is tried both as an id and as a caption, and a control that matches both ways
    // counts once. Captions must match exactly here, unlike page titles.
    if (info && ((id && info->id == *id) || info->caption == step.control)) found.push_back(std::move(*info));
  }
  if (found.empty()) {
    throw SheetStepError(step.name + ": page " + page.title + " has no control " + Quoted(step.control));
  }
  // An ambiguous word is refused instead of taking the first match: "12" fails when one control
  // has the id 12 and another the caption "12".
  if (found.size() > 1) {
    throw SheetStepError(step.name + ": " + Quoted(step.control) + " names " + std::to_string(found.size()) +
                         " controls on page " + page.title + "; name one by a caption or id of its own");
  }
  return found.front();
}

WindowInfo FindDefaultsButton(const SheetPage& page, const SheetStep& step) {
  for (const DefaultsButton& button : kDefaultsButtons) {
    if (button.procedure != page.procedure) continue;
    // A page that runs the right procedure but yields no such button falls through to the error
    // below.
    if (auto info = platform::DescribeWindow(GetDlgItem(page.window, button.id))) return *info;
  }
  throw SheetStepError(step.name + ": page " + page.title + " has no Defaults button that its procedure answers");
}

int FindItem(const WindowInfo& combo, const SheetStep& step) {
  const std::string& item = step.argument;
  const int count = static_cast<int>(combo.items.size());
  // "#2" means the third entry, counted from 0. "#" alone, or "#" before anything but a whole
  // number, is looked up as text instead.
  if (item.size() > 1 && item[0] == '#') {
    if (const std::optional<int> index = WholeNumber(std::string_view(item).substr(1))) {
      // A number out of range fails here without a try as text: for a list of 3 entries, "#3"
      // reports "it has 3, #0 to #2".
      if (*index >= 0 && *index < count) return *index;
      throw SheetStepError(step.name + ": " + ControlName(combo) + " has no entry " + item + " (it has " +
                           std::to_string(count) + ", #0 to #" + std::to_string(count - 1) + ")");
    }
  }
  for (int index = 0; index < count; ++index) {
    // The first of several equal entries wins; the later ones can be reached by "#" and index
    // only.
    if (combo.items[static_cast<std::size_t>(index)] == item) return index;
  }
  throw SheetStepError(step.name + ": " + ControlName(combo) + " has no entry " + Quoted(item));
}

// Turns a step's words into the page, control and list index it acts on, filling only what the
// step uses. It performs no gesture, so CheckSheetSteps can call it for a whole list before
// anything runs.
StepTarget Resolve(const SheetDriver& driver, const SheetStep& step) {
  const StepRule& rule = RuleOf(step.action);
  StepTarget target;
  // The parser leaves a conflict step's page empty, and its row takes one word, so without this
  // return the step would reach FindPage and fail there.
  if (step.action == StepAction::kConflict) return target;
  // Only show, apply, ok and cancel go without a page; an empty PAGE word names no page.
  if (step.page.empty() && rule.words == 0) return target;
  target.page = &FindPage(driver, step);
  // Has to come before the test of kinds, which is 0 for defaults and would return without a
  // control.
  if (step.action == StepAction::kDefaults) {
    target.control = FindDefaultsButton(*target.page, step).handle;
    return target;
  }
  // A show that names a page ends here, with the page alone.
  if (rule.kinds == 0) return target;
  const WindowInfo control = FindControl(*target.page, step);
  if ((rule.kinds & KindBit(control.kind)) == 0) {
    throw SheetStepError(step.name + " takes " + std::string(rule.kinds_text) + ", and " + ControlName(control) +
                         " on page " + target.page->title + " is a " +
                         std::string(platform::WindowKindName(control.kind)) + " control");
  }
  target.control = control.handle;
  // Looked up in the entries just read from the control, so the index fits the list as it is at
  // this moment.
  if (step.action == StepAction::kSelect) target.item = FindItem(control, step);
  return target;
}

// Why a control refused the gesture.
std::string RefusalCause(HWND control) {
  // A control that is both disabled and hidden is reported as disabled.
  if (!IsWindowEnabled(control)) return "it is disabled";
  if (!IsWindowVisible(control)) return "it is hidden";
  return "it takes no input";
}

}  // namespace

SheetStepError::SheetStepError(const std::string& message) : std::runtime_error(message) {}

SheetStepError::~SheetStepError() = default;

// Takes only steps whose row has a gesture. False means that the control refused the input, which
// RunSheetSteps turns into an error.
bool PlatformInputHands::Gesture(const SheetStep& step, const StepTarget& target) {
  const InputGesture gesture = RuleOf(step.action).gesture;
  assert(gesture != nullptr);
  return gesture(target, step);
}

int ConflictButton(const std::string& answer) {
  for (const ConflictStepAnswer& each : kConflictAnswers) {
    if (each.word == answer) return each.button;
  }
  return 0;
}

// Called once the driver's Apply or Ok has returned. A dialog left without an answer becomes an
// error that carries the pressed step's name; otherwise the answered conflicts go back to the
// caller.
std::vector<ShownConflict> TakeAnsweredConflicts(StepAction button, ConflictAnswerer& answerer) {
  std::vector<ShownConflict> shown = answerer.TakeShown();
  const std::string unanswered = UnansweredConflict(shown, answerer.button());
  if (!unanswered.empty()) {
    throw SheetStepError(std::string(RuleOf(button).name) + ": " + unanswered + "; nothing of it was stored");
  }
  return shown;
}

void PlatformInputHands::Press(StepAction button) {
  switch (button) {
    case StepAction::kApply:
    case StepAction::kOk: {
      if (button == StepAction::kApply) {
        driver_.Apply();
      } else {
        driver_.Ok();
      }
      // Reached only when the driver did not throw, so a failed press leaves the conflicts of the
      // press before it. Cancel leaves them too.
      conflicts_ = TakeAnsweredConflicts(button, answerer_);
      return;
    }
    case StepAction::kCancel:
      driver_.Cancel();
      return;
    default:
      assert(false && "only apply, ok and cancel press a button");
  }
}

// Says only that the list holds an apply or ok: either may still find nothing changed or end in a
// cancelled conflict.
bool StepsMayStore(const std::vector<SheetStep>& steps) {
  return std::any_of(steps.begin(), steps.end(), [](const SheetStep& step) {
    return step.action == StepAction::kApply || step.action == StepAction::kOk;
  });
}

// Splits the words into steps without looking at the sheet; whether pages and controls exist is
// left to Resolve. A step with a fixed word count takes its words whatever they are, so `click ok
// cancel` is one click on control "cancel" of page "ok".
std::vector<SheetStep> ParseSheetSteps(const std::vector<std::string>& words) {
  std::vector<SheetStep> steps;
  for (std::size_t i = 0; i < words.size();) {
    const StepRule* rule = FindRule(words[i]);
    if (rule == nullptr) {
      throw SheetStepError("no sheet step is named " + Quoted(words[i]) + " (the steps: " + StepNames() + ")");
    }
    // Looking at the last step is enough, since no step is ever added behind an ok or cancel.
    if (!steps.empty() && (steps.back().action == StepAction::kOk || steps.back().action == StepAction::kCancel)) {
      throw SheetStepError(Quoted(words[i]) + " follows " + Quoted(steps.back().name) +
                           ", which closes the sheet: nothing can follow it");
    }
    SheetStep step;
    step.action = rule->action;
    step.name = std::string(rule->name);
    ++i;
    if (rule->action == StepAction::kShow) {
      // Optional words are taken until one fits neither use: `show apply` is a show without a
      // page, then an apply. In `show File Tray`, "Tray" ends the loop and is then refused as an
      // unknown step.
      for (; i < words.size(); ++i) {
        if (words[i] == "--json") {
          step.json = true;
        } else if (step.page.empty() && FindRule(words[i]) == nullptr) {
          step.page = words[i];
        } else {
          break;
        }
      }
    } else {
      const std::size_t count = static_cast<std::size_t>(rule->words);
      // The index is at most the word count here, so the unsigned subtraction cannot wrap.
      if (words.size() - i < count) {
        throw SheetStepError("the step " + step.name + " takes " + std::string(rule->usage) + ": " +
                             (words.size() - i == 0 ? "nothing follows it" : "too few words follow it"));
      }
      // Words fill these in the order of the usage text, so a row's count may be at most 3.
      std::string* const fields[] = {&step.page, &step.control, &step.argument};
      for (std::size_t field = 0; field < count; ++field) *fields[field] = words[i++];
    }
    if (step.action == StepAction::kConflict) {
      // The loop above put the only word into the page field; it is moved so that the step names
      // no page.
      step.argument = std::exchange(step.page, {});
      // Refused while parsing, so a parsed conflict step never hands the button 0 to
      // AnswerConflicts.
      if (ConflictButton(step.argument) == 0) {
        throw SheetStepError("the step conflict takes ok, cancel or ignore, not " + Quoted(step.argument));
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// Resolves every step against the sheet as it stands now and drops the results, so a wrong name in
// a late step is found before the first one acts. It does not look at whether a control is enabled
// or visible.
void CheckSheetSteps(const SheetDriver& driver, const std::vector<SheetStep>& steps) {
  for (const SheetStep& step : steps) Resolve(driver, step);
}

// Runs the steps in order and stops at the first that throws; the steps before it are not undone
// here. A conflict step has to stand before the apply or ok whose dialog it answers.
void RunSheetSteps(SheetDriver& driver, const std::vector<SheetStep>& steps, SheetHands& hands) {
  for (const SheetStep& step : steps) {
    // Looked up again: an earlier step may have destroyed a control.
    const StepTarget target = Resolve(driver, step);
    // `continue` ends the step within the switch; a `break` leads on to the gesture below.
    switch (step.action) {
      case StepAction::kShow:
        hands.Show(target.page, step.json);
        continue;
      case StepAction::kApply:
      case StepAction::kOk:
      case StepAction::kCancel:
        hands.Press(step.action);
        driver.ThrowIfStoreFailed();
        continue;
      case StepAction::kConflict:
        hands.AnswerConflicts(ConflictButton(step.argument));
        continue;
      default:
        break;
    }
    if (!hands.Gesture(step, target)) {
      const WindowInfo control = *platform::DescribeWindow(target.control);
      throw SheetStepError(step.name + ": " + ControlName(control) + " on page " + target.page->title +
                           " takes no input: " + RefusalCause(target.control));
    }
    // Input runs page procedures whose callbacks use the store, so a failure is raised at the step
    // that caused it, before the next one acts.
    driver.ThrowIfStoreFailed();
  }
}

}  // namespace tarken::host
