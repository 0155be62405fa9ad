// SPDX-License-Identifier: Apache-2.0
// The option model of every copier model: its fields, choices and defaults, its agreement with the
// ticket's lines, and the one parser of Field=Value.
#include "options/option_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/job_options.h"
#include "platform/dialog_items.h"
#include "platform/window_messages.h"
#include "tests/support/session_fixture.h"
#include "tests/support/sheet_under_test.h"
#include "ticket/job_ticket.h"
#include "ticket/ticket_lines.h"

namespace {

using options::Field;
using options::OptionError;
using options::OptionKind;
using options::OptionModel;
using options::ParseMode;

// Only the ticket round trip needs a session, so it alone runs on this fixture. The other tests
// use plain TEST under the suite name OptionModel, because GoogleTest does not allow TEST and
// TEST_F to share one suite name.
class OptionModelTest : public test_support::SessionFixture {
 protected:
  // Builds the ticket into the session's own buffer and hands back a std::string by value, so a
  // caller's text does not depend on what a later build does with that buffer.
  std::string TicketOf(const options::JobOptions& record, int model) {
    ticket::BuildTicket(session(), record, model);
    return session().TicketBuffer;
  }
};

// The value of a keyword's line in a ticket block; "<absent>" without one.
std::string ValueOf(const std::string& block, const std::string& keyword) {
  // The leading newline ties the match to the start of a line, and the trailing space keeps a
  // keyword from matching a longer one that begins with it.
  const std::string line_start = "\n%%TARKEN: " + keyword + " ";
  // The newline put before the block lets its very first line match too. It also shifts every
  // position found by one against the block itself.
  const std::size_t found = ("\n" + block).find(line_start);
  if (found == std::string::npos) return "<absent>";
  // The 1 taken off undoes that shift. For a block that starts with "%%TARKEN: Duplex None", the
  // keyword Duplex gives a line_start of 18 characters found at 0, so the value begins at 17, the
  // N of None.
  const std::size_t value = found + line_start.size() - 1;
  // The value runs up to the CR LF. Without one, find gives npos and the count becomes so large
  // that substr simply stops at the end of the block.
  return block.substr(value, block.find("\r\n", value) - value);
}

// What the option's value must be written as on the ticket, by the line that reads the field.
const ticket::TicketLine* LineOf(Field field, int model) {
  // The first line that both reads the field and applies to the model wins. The result points at
  // the table's own entry, so it relies on TicketLines() handing out storage that outlives this
  // loop.
  for (const ticket::TicketLine& line : ticket::TicketLines()) {
    if (line.field == field && ticket::Includes(line.models, model)) return &line;
  }
  // Null means that the model's ticket has no line for the field; callers must test for it before
  // they use the result.
  return nullptr;
}

// Turns a refusal into its message so that tests can compare plain strings. Only OptionError is
// caught: any other exception leaves the helper and fails the test that called it.
std::string ErrorOf(const OptionModel& option_model, const std::string& assignment, ParseMode mode) {
  try {
    option_model.ParseAssignment(assignment, mode);
  } catch (const OptionError& error) {
    return error.what();
  }
  return "<accepted>";
}

// Walks all fields on all models and holds each option against two sources: the field table for
// how many there are, and the first-time record for the default values.
TEST(OptionModel, EveryFieldOnEveryModelHasAKindAndADefault) {
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    ASSERT_EQ(option_model.options().size(), options::FieldTable().size());
    const options::JobOptions defaults = options::FirstTimeDefaults(model);
    for (const options::Option& option : option_model.options()) {
      SCOPED_TRACE("model " + std::to_string(model) + " " + std::string(option.name));
      // Compares addresses, not contents: Get must hand out the very element of options(), which
      // also shows that a lookup by field lands on the right entry.
      EXPECT_EQ(&option_model.Get(option.field), &option);
      // A text field has no number and no choices, so it is checked by its text and its byte limit
      // and skips the rest of the loop.
      if (option.kind == OptionKind::kText) {
        EXPECT_EQ(option.default_text, options::Text(defaults, option.field));
        EXPECT_GT(option.text_bytes, 0);
        continue;
      }
      EXPECT_EQ(option.default_number, options::Word(defaults, option.field));
      const bool has_choices = option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag;
      // Holds in both directions: a choice or flag must offer something, and a plain number or
      // reserved field must offer nothing.
      EXPECT_EQ(has_choices, !option.choices.empty());
      // On models 5 and 7 the ticket knows only press profiles 1 and 2; their default 0 is neither.
      const bool default_outside = option.field == Field::PressProfile && (model == 5 || model == 7);
      if (has_choices && !default_outside) {
        EXPECT_NE(option.ChoiceOf(option.default_number), nullptr) << "the default is a choice";
      }
      // Names are printed in lists separated by spaces, as in the refusal "(choices: Gray CMYK)".
      // A space inside a name would make such a list ambiguous.
      for (const options::Choice& choice : option.choices) {
        EXPECT_EQ(choice.name.find(' '), std::string::npos) << choice.name;
        EXPECT_FALSE(choice.label.empty());
      }
    }
  }
  // Models count from 1, so 0 is just below the range and 12 just above it. The 12 is written out
  // and must move when a model is added.
  EXPECT_THROW(OptionModel(0), std::out_of_range);
  EXPECT_THROW(OptionModel(12), std::out_of_range);
}

// Pins the names in their order, since the joined string changes when two choices swap places, and
// the label of the first choice, which is the page's wording rather than the name.
TEST(OptionModel, ChoicesOfModel10) {
  const OptionModel option_model(10);
  struct Case {
    Field field;
    const char* names;
    const char* label_of_first;
  };
  const Case cases[] = {
      {Field::ColorModel, "Gray CMYK", "Grayscale (1 Pass)"},
      {Field::Screening, "off on", "Contone"},
      {Field::Gamma, "1.0 1.4 1.8 2.2 2.6", "Lightest (1.0)"},
      {Field::RenderingStyle, "Graphics Photographic", "Graphics"},
      {Field::WhitePoint, "MoreYellowD50Proofing NormalD65 MoreBlue9300", "More Yellow (D50 Proofing)"},
      {Field::Bypass, "NormalPaper HeavyWeightPaper TransparencyInterleave Transparency ExtraHeavyWeight Postcard",
       "Normal Paper"},
      {Field::OutputBin,
       "DefaultCatchTray MailboxBin1 MailboxBin2 MailboxBin3 MailboxBin4 MailboxBin5 "
       "MailboxBin6 MailboxBin7 MailboxBin8 MailboxBin9 MailboxBin10",
       "Default Catch Tray"},
      {Field::StaplePosition,
       "StapleOff StapleOnePortrait StapleOneLandscape StapleDualPortrait "
       "StapleDualLandscape",
       "None"},
      {Field::Duplex, "None DuplexNoTumble DuplexTumble", "No Duplex"},
      {Field::Spool, "Delete Save Hold Preflight RipOnly", "Delete"},
      {Field::RasterHandling, "SaveRaster DeleteRaster DeleteJob", "Save Image File"},
      {Field::ImageFileHandling, "SaveImageFile DeleteImageFile DeleteJob", "Save Image File"},
      {Field::SaveAsDPI, "600dpi 300dpi 72dpi", "600"},
      {Field::PressProfile,
       "SWOP Euroscale Enhanced Custom1 Custom2 Custom3 Custom4 Custom5 Custom6 "
       "Custom7 Custom8 Custom9 Custom10",
       "SWOP"},
      {Field::Collate, "False True", "off"},
  };
  for (const Case& c : cases) {
    const options::Option& option = option_model.Get(c.field);
    std::string names;
    for (const options::Choice& choice : option.choices) names += (names.empty() ? "" : " ") + choice.name;
    EXPECT_EQ(names, c.names) << option.name;
    EXPECT_EQ(option.choices.front().label, c.label_of_first) << option.name;
  }
  // Today's names of the choices that the printer description's keywords renamed stay accepted.
  const std::pair<Field, const char*> aliases[] = {{Field::Duplex, "off LongEdgeBinding ShortEdgeBinding"},
                                                   {Field::Collate, "off on"}};
  for (const auto& [field, expected] : aliases) {
    std::string names;
    // Aliases are joined in the order of the choices, so each lines up with the name in the same
    // place: off belongs to None, LongEdgeBinding to DuplexNoTumble and ShortEdgeBinding to
    // DuplexTumble.
    for (const options::Choice& choice : option_model.Get(field).choices)
      names += (names.empty() ? "" : " ") + choice.alias;
    EXPECT_EQ(names, expected);
  }
  // Digits are read as the stored value: Gamma=3 stores 3, which is the choice named 2.2. A whole
  // number as an alias of 1.0, whose value is 0, would give the same input two meanings.
  EXPECT_EQ(option_model.Get(Field::Gamma).choices.front().alias, "") << "a whole number is never an alias";
  EXPECT_EQ(option_model.Get(Field::Collate).kind, OptionKind::kFlag);
  EXPECT_EQ(option_model.Get(Field::Collate).page, options::Page::kTray);
  EXPECT_EQ(option_model.Get(Field::QualityMode).kind, OptionKind::kNumber) << "no page, no ticket line";
  EXPECT_EQ(option_model.Get(Field::Staple).kind, OptionKind::kNumber);
  EXPECT_EQ(option_model.Get(Field::JobOptionsTag).kind, OptionKind::kReserved);
  // The limit counts bytes, not characters, and is the number quoted when a longer text is
  // refused.
  EXPECT_EQ(option_model.Get(Field::DocOwner).text_bytes, 23);
  EXPECT_EQ(option_model.Get(Field::MasterPages).text_bytes, 3);
}

TEST(OptionModel, OtherModelsOfferWhatTheirPagesAndTicketOffer) {
  struct Case {
    int model;
    Field field;
    OptionKind kind;
    options::Page page;
    const char* a_choice;  // null: none to check
  };
  // The page and the kind vary independently. A choice or flag on Page::kNone still has names
  // although no page offers it, such as Bypass on model 5, while kNumber expects no names at all,
  // such as Sharpness on model 2.
  const Case cases[] = {
      {2, Field::Bypass, OptionKind::kChoice, options::Page::kTray, "PaperBackedTransparency"},
      {3, Field::Bypass, OptionKind::kChoice, options::Page::kTray, "SingleStepTransfer"},
      {1, Field::Bypass, OptionKind::kChoice, options::Page::kTray, "TackFilm"},
      {5, Field::Bypass, OptionKind::kChoice, options::Page::kNone, "31"},
      {5, Field::PressProfile, OptionKind::kChoice, options::Page::kNone, "2"},
      {1, Field::SaveAsDPI, OptionKind::kChoice, options::Page::kExtras, "400dpi"},
      {1, Field::Sharpness, OptionKind::kChoice, options::Page::kExtras, "Sharpest"},
      {2, Field::Sharpness, OptionKind::kNumber, options::Page::kNone, nullptr},
      {1, Field::OriginalType, OptionKind::kChoice, options::Page::kExtras, "Photo"},
      {11, Field::OriginalType, OptionKind::kChoice, options::Page::kNone, "Text"},
      {9, Field::OriginalType, OptionKind::kNumber, options::Page::kNone, nullptr},
      {4, Field::DuplexFlag, OptionKind::kChoice, options::Page::kTray, "LongEdgeBinding"},
      {2, Field::ProductionMode, OptionKind::kFlag, options::Page::kNone, "on"},
      {7, Field::ColorModel, OptionKind::kChoice, options::Page::kNone, "CMYK"},
      {7, Field::Spool, OptionKind::kChoice, options::Page::kFile, "Hold"},
      {3, Field::PressSimulation, OptionKind::kNumber, options::Page::kNone, nullptr},
      {6, Field::Spool, OptionKind::kChoice, options::Page::kFile, "Save"},
      {2, Field::Sorter, OptionKind::kFlag, options::Page::kTray, "on"},
      {11, Field::Sorter, OptionKind::kFlag, options::Page::kNone, "on"},
      {3, Field::OutputFaceUp, OptionKind::kFlag, options::Page::kNone, "on"},
      {9, Field::OutputFaceUp, OptionKind::kFlag, options::Page::kTray, "on"},
  };
  for (const Case& c : cases) {
    const OptionModel option_model(c.model);
    const options::Option& option = option_model.Get(c.field);
    SCOPED_TRACE("model " + std::to_string(c.model) + " " + std::string(option.name));
    EXPECT_EQ(option.kind, c.kind);
    EXPECT_EQ(option.page, c.page);
    if (c.a_choice != nullptr) {
      EXPECT_NE(option.FindChoice(c.a_choice), nullptr);
    }
  }
  // Labels belong to the model: value 0 reads "Print and Delete" here, while the first Spool
  // choice of model 10 is labelled "Delete".
  EXPECT_EQ(OptionModel(6).Get(Field::Spool).ChoiceOf(0)->label, "Print and Delete");
  // Two values share the ticket's word 3 on this model, so the name 3 has to lead back to the
  // value 3 and not to 16.
  EXPECT_EQ(OptionModel(5).Get(Field::Bypass).FindChoice("3")->value, 3) << "16 also writes 3";
}

// Keeps the option model and the ticket on one set of words, so that a word cannot change in one
// and stay old in the other.
TEST(OptionModel, TheTicketWritesWithTheModelsOwnWords) {
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    for (const ticket::TicketLine& line : ticket::TicketLines()) {
      // Lines of the other kinds are passed over, as the checks below read line.words, which
      // matters only for lines that write words.
      if (!ticket::Includes(line.models, model) || line.kind != ticket::ValueKind::kWords) continue;
      const options::Option& option = option_model.Get(line.field);
      // Has to be an ASSERT: the next checks dereference ticket_words and would crash on null.
      ASSERT_NE(option.ticket_words, nullptr) << "model " << model << " " << line.keyword;
      // Equal data pointers mean that the option refers to the ticket's own table. A copy with the
      // same contents would fail here.
      EXPECT_EQ(option.ticket_words->entries.data(), line.words->entries.data()) << line.keyword;
      EXPECT_EQ(option.ticket_words->entries.size(), line.words->entries.size()) << line.keyword;
      EXPECT_STREQ(option.ticket_words->otherwise, line.words->otherwise) << line.keyword;
      EXPECT_TRUE(option.kind == OptionKind::kChoice || option.kind == OptionKind::kFlag) << line.keyword;
    }
  }
}

// Takes each choice by name into a record, back out as a name, and on into a built ticket, so the
// parser, the record and the ticket writer must agree on all three forms.
TEST_F(OptionModelTest, EveryChoiceNameRoundTripsIntoTheTicket) {
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    for (const options::Option& option : option_model.options()) {
      for (const options::Choice& choice : option.choices) {
        SCOPED_TRACE("model " + std::to_string(model) + " " + std::string(option.name) + "=" + choice.name);
        // The whole assignment is put in lower case, field name included, so each pass also shows
        // that matching ignores case: ColorModel=CMYK goes in as colormodel=cmyk.
        std::string lower = std::string(option.name) + "=" + choice.name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char above 0x7F can be.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Starts from fresh defaults for each choice, so that no earlier choice can influence the
        // record or its ticket.
        options::JobOptions by_name = options::FirstTimeDefaults(model);
        option_model.ApplyAssignments(by_name, std::vector<std::string>{lower}, ParseMode::kChecked);
        EXPECT_EQ(options::Word(by_name, option.field), choice.value);
        // The name must come back in its own spelling, not in the lower case that was typed.
        EXPECT_EQ(OptionModel::ValueName(option, by_name), choice.name);

        const ticket::TicketLine* line = LineOf(option.field, model);
        // Without a line of words there is no ticket word to compare the name with, and the record
        // checks above are all that applies.
        if (line == nullptr || line->kind != ticket::ValueKind::kWords) continue;
        const std::string written = ValueOf(TicketOf(by_name, model), line->keyword);
        EXPECT_EQ(written, line->words->WordFor(choice.value));
        if (choice.name == written) continue;
        // A caption names the choice only where the ticket's word is no name: "Unknown", the
        // value's own number, or the word of an earlier choice.
        bool taken = false;
        for (const options::Choice& earlier : option.choices) {
          // Stops at the choice itself by address, which works because both loops refer to
          // elements of the same option.choices.
          if (&earlier == &choice) break;
          taken = taken || line->words->WordFor(earlier.value) == written;
        }
        // The description's keyword names the choice where it has one; the ticket's word is then its
        // alias, unless it is a whole number, which always reads as the number.
        const bool renamed = choice.alias == written || written.find_first_not_of("0123456789") == std::string::npos;
        EXPECT_TRUE(written == "Unknown" || written == std::to_string(choice.value) || taken || renamed) << written;
      }
    }
  }
}

TEST(OptionModel, ParsingChecksNamesNumbersAndRanges) {
  const OptionModel option_model(10);
  struct Case {
    const char* assignment;
    Field field;
    int value;
  };
  // The numbers are stored values, not positions or captions: Transparency is the fourth Bypass
  // name but has the value 5, and SaveAsDPI=2 means 72dpi. QualityMode=-32768 is kept as 16 bits,
  // hence 0x8000, or 32768.
  const Case accepted[] = {
      {"ColorModel=gray", Field::ColorModel, 0},
      {"colormodel=CMYK", Field::ColorModel, 1},
      {"Gamma=3", Field::Gamma, 3},
      {"Gamma=0", Field::Gamma, 0},
      {"Gamma=2.2", Field::Gamma, 3},
      {"Duplex=DuplexNoTumble", Field::Duplex, 1},
      {"Duplex=longedgebinding", Field::Duplex, 1},
      {"Duplex=None", Field::Duplex, 0},
      {"Collate=True", Field::Collate, 1},
      {"Collate=false", Field::Collate, 0},
      {"Bypass=5", Field::Bypass, 5},
      {"Bypass=transparency", Field::Bypass, 5},
      {"SaveAsDPI=72dpi", Field::SaveAsDPI, 2},
      {"SaveAsDPI=2", Field::SaveAsDPI, 2},
      {"Collate=on", Field::Collate, 1},
      {"Collate=0", Field::Collate, 0},
      {"QualityMode=-32768", Field::QualityMode, 0x8000},
      {"QualityMode=65535", Field::QualityMode, 0xFFFF},
      {"PressProfile=3", Field::PressProfile, 3},
  };
  for (const Case& c : accepted) {
    const options::Assignment parsed = option_model.ParseAssignment(c.assignment, ParseMode::kChecked);
    EXPECT_EQ(parsed.field, c.field) << c.assignment;
    EXPECT_EQ(parsed.number, c.value) << c.assignment;
  }

  struct Refusal {
    const char* assignment;
    const char* message;
  };
  // Names ignore case, but nothing else is forgiven: spaces, a trailing CR and a plus sign all
  // refuse the value. Bypass=16 is refused although model 5 knows 16, because the choices are
  // those of model 10.
  const Refusal refused[] = {
      {"Bypass=999",
       "Bypass has no choice '999' (choices: NormalPaper HeavyWeightPaper "
       "TransparencyInterleave Transparency ExtraHeavyWeight Postcard)"},
      {"Bypass=16", "Bypass has no choice '16'"},
      {"Bypass= 5", "Bypass has no choice ' 5'"},
      {"Bypass=5 ", "Bypass has no choice '5 '"},
      {"Bypass=5\r", "Bypass has no choice '5\r'"},
      {"Bypass=+5", "Bypass has no choice '+5'"},
      {"ColorModel=Grey", "ColorModel has no choice 'Grey'; did you mean 'Gray'? (choices: Gray CMYK)"},
      {"Collate=2", "Collate has no choice '2'"},
      {"SaveAsDPI=600", "SaveAsDPI has no choice '600'"},
      {"Gamma=5", "Gamma has no choice '5'"},
      {"QualityMode=65536", "QualityMode takes a whole number from -32768 to 65535, not '65536'"},
      {"QualityMode=", "QualityMode takes a whole number from -32768 to 65535, not ''"},
      {"QualityMode=1.5", "QualityMode takes a whole number"},
      {"QualityMode=99999999999999999999", "QualityMode takes a whole number"},
      {"Colormodle=Gray", "no option is named 'Colormodle'; did you mean 'ColorModel'?"},
      {"Nonsense=1", "no option is named 'Nonsense' (tarken options list shows them all)"},
      {"JobOptionsTag=1", "JobOptionsTag belongs to the record itself; only options set --raw changes it"},
      {"MasterPages=1234", "MasterPages holds at most 3 bytes, not 4"},
      {"ColorModel", "an option is given as NAME=VALUE"},
  };
  for (const Refusal& r : refused) {
    const std::string error = ErrorOf(option_model, r.assignment, ParseMode::kChecked);
    // Only the beginning is compared, so an entry may leave out the list of choices that follows.
    // An accepted assignment still fails, since "<accepted>" begins like none of the messages.
    EXPECT_EQ(error.substr(0, std::string(r.message).size()), r.message) << r.assignment;
  }

  // Raw mode drops the check against the choices and allows the reserved tag, but it still stores
  // 16 bits: -1 becomes 0xFFFF.
  EXPECT_EQ(option_model.ParseAssignment("Bypass=999", ParseMode::kRaw).number, 999);
  EXPECT_EQ(option_model.ParseAssignment("Bypass=-1", ParseMode::kRaw).number, 0xFFFF);
  EXPECT_EQ(option_model.ParseAssignment("JobOptionsTag=7", ParseMode::kRaw).number, 7);
  // --raw N always stores N, and a name stays a name.
  EXPECT_EQ(option_model.ParseAssignment("Gamma=5", ParseMode::kRaw).number, 5);
  // 2.2 is no whole number, so even raw mode looks it up as a name and finds the value 3.
  EXPECT_EQ(option_model.ParseAssignment("Gamma=2.2", ParseMode::kRaw).number, 3);
  // 65536 is the first number that 16 bits cannot hold, and raw mode refuses it rather than
  // wrapping it to 0.
  EXPECT_EQ(ErrorOf(option_model, "Bypass=65536", ParseMode::kRaw),
            "Bypass takes a whole number from -32768 to 65535, not '65536'");
}

// A number that a page bounds takes, checked, only what the page reads back; others take the 16-bit
// range; raw assignments take any 16-bit value everywhere.
TEST(OptionModel, CheckedNumbersStayInsideTheirFieldsRange) {
  struct Case {
    int model;
    const char* assignment;
    ParseMode mode;
    const char* refusal;  // null: accepted
  };
  // The range depends on the model as well as the field: ProductionMode=2 is refused on model 9
  // and accepted on models 1 and 5. OutputBin on model 1 has the range 0 to 0, so checked mode
  // takes a single value there while raw mode takes 3.
  const Case cases[] = {
      // No page reads the quality mode back: every value an Apply keeps is taken.
      {1, "QualityMode=7", ParseMode::kChecked, nullptr},
      {11, "QualityMode=-1", ParseMode::kChecked, nullptr},
      {10, "QualityMode=65535", ParseMode::kChecked, nullptr},
      {10, "QualityMode=-32768", ParseMode::kChecked, nullptr},
      {9, "Sorter=1", ParseMode::kChecked, nullptr},
      {10, "Sorter=2", ParseMode::kChecked, "Sorter takes a whole number from 0 to 1, not '2'"},
      {10, "Sorter=65535", ParseMode::kRaw, nullptr},
      {9, "ProductionMode=0", ParseMode::kChecked, nullptr},
      {9, "ProductionMode=2", ParseMode::kChecked, "ProductionMode takes a whole number from 0 to 1, not '2'"},
      {5, "ProductionMode=2", ParseMode::kChecked, nullptr},
      {1, "ProductionMode=2", ParseMode::kChecked, nullptr},
      {1, "ProductionMode=65536", ParseMode::kChecked,
       "ProductionMode takes a whole number from -32768 to 65535, not '65536'"},
      {9, "VariableData=2", ParseMode::kChecked, "VariableData takes a whole number from 0 to 1, not '2'"},
      {1, "OutputBin=0", ParseMode::kChecked, nullptr},
      {1, "OutputBin=3", ParseMode::kChecked, "OutputBin takes a whole number from 0 to 0, not '3'"},
      {1, "OutputBin=3", ParseMode::kRaw, nullptr},
      {5, "OutputBin=3", ParseMode::kChecked, nullptr},
  };
  for (const Case& c : cases) {
    const OptionModel option_model(c.model);
    // Here the whole message is compared, unlike the refusals in the parsing test, so each
    // expected text must be complete.
    EXPECT_EQ(ErrorOf(option_model, c.assignment, c.mode), c.refusal ? c.refusal : "<accepted>")
        << "model " << c.model << ": " << c.assignment;
  }
}

TEST(OptionModel, PasswordsAreNeverEchoed) {
  const OptionModel option_model(10);
  // Covers the different ways a password can reach an error message: a value that is too long, a
  // misspelled field name, and two inputs without an equals sign, where the entire text might
  // otherwise be quoted.
  for (const std::string assignment :
       {"Password=hunter2hunter2", "Pasword=hunter2", "Passwordhunter2", "password hunter2"}) {
    const std::string error = ErrorOf(option_model, assignment, ParseMode::kChecked);
    // Needed for the next check to mean anything: "<accepted>" does not contain the password
    // either and would pass it.
    EXPECT_NE(error, "<accepted>") << assignment;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  }
  EXPECT_EQ(ErrorOf(option_model, "Password=hunter2hunter2", ParseMode::kChecked),
            "Password holds at most 7 bytes, not 14");
  // The misspelled name may be quoted and corrected, but what follows the equals sign must stay
  // out of the message.
  EXPECT_EQ(ErrorOf(option_model, "Pasword=hunter2", ParseMode::kChecked),
            "no option is named 'Pasword'; did you mean 'Password'?");
}

TEST(OptionModel, TextsCountBytesAndAreCutBetweenCharacters) {
  const OptionModel option_model(10);
  // The last letter takes two bytes, so the text is 24 bytes long, one over the limit. A cut at 23
  // would keep only 0xC3, half a character, so raw mode drops the letter and leaves 22 bytes.
  const std::string owner = std::string(22, 'a') + "\xC3\xAB";  // 22 letters and an e with diaeresis
  EXPECT_EQ(ErrorOf(option_model, "DocOwner=" + owner, ParseMode::kChecked), "DocOwner holds at most 23 bytes, not 24");
  EXPECT_EQ(option_model.ParseAssignment("DocOwner=" + owner, ParseMode::kRaw).text, std::string(22, 'a'));
  EXPECT_EQ(option_model.ParseAssignment("DocOwner=Zo\xC3\xAB", ParseMode::kChecked).text, "Zo\xC3\xAB");

  options::JobOptions record;
  // These are 8 bytes for a field of 7. Cutting at 7 would leave two of the euro sign's three
  // bytes, so the cut moves back to 5.
  options::SetText(record, Field::Password, "12345\xE2\x82\xAC");  // 5 digits and a euro sign
  EXPECT_EQ(options::Text(record, Field::Password), "12345") << "never ends inside a character";
  // 0xE9 could open a three-byte UTF-8 character, but the "!" after it cannot continue one. It
  // therefore counts as a byte of its own, and the cut stays at 7.
  options::SetText(record, Field::Password, "123456\xE9!");  // 8-bit text that is not UTF-8
  EXPECT_EQ(options::Text(record, Field::Password), "123456\xE9");
}

TEST(OptionModel, AssignmentsApplyAllOrNothingAndReportEveryBadOne) {
  const OptionModel option_model(10);
  options::JobOptions record = options::FirstTimeDefaults(10);
  const options::JobOptions before = record;
  // Good and bad alternate on purpose: Collate and DocOwner are valid, and neither may reach the
  // record because the other two are refused.
  const std::vector<std::string> assignments = {"Collate=on", "Bypass=999", "DocOwner=Ann", "Gama=1"};
  try {
    option_model.ApplyAssignments(record, assignments, ParseMode::kChecked);
    // Reached only when nothing was thrown; without it, a call that accepted the bad assignments
    // would skip the catch block and its checks.
    FAIL() << "bad assignments were accepted";
  } catch (const OptionError& error) {
    // One exception carries all the refusals, one to a line and in the order of the assignments,
    // so the user can correct them together.
    EXPECT_STREQ(error.what(),
                 "Bypass has no choice '999' (choices: NormalPaper HeavyWeightPaper TransparencyInterleave "
                 "Transparency ExtraHeavyWeight Postcard)\nno option is named 'Gama'; did you mean 'Gamma'?");
  }
  // Compares the whole record, so a change to any byte shows, not just one to the fields named
  // above.
  EXPECT_EQ(record.bytes, before.bytes);

  option_model.ApplyAssignments(record, std::vector<std::string>{"Collate=on", "DocOwner=Ann", "Collate=off"},
                                ParseMode::kChecked);
  EXPECT_EQ(options::Word(record, Field::Collate), 0) << "in order: the last one wins";
  EXPECT_EQ(options::Text(record, Field::DocOwner), "Ann");
}

// The parser takes an optional minus sign and decimal digits, and the entire text must be used up.
// Its range is that of 32 bits, so the narrower 16-bit limit has to be applied by whoever stores
// the result.
TEST(OptionModel, StrictIntegers) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"65535", 65535},
      {"-32768", -32768},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1\r", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
  };
  // The comparison is between optionals, so a refused text is distinct from one that reads as 0.
  for (const Case& c : cases) EXPECT_EQ(options::ParseStrictInteger(c.text), c.value) << c.text;
}

}  // namespace

namespace {

class OptionModelSheetTest : public test_support::SheetFixture {};

// The labels of a choice field are what the page's list shows for its values, entry by entry.
TEST_F(OptionModelSheetTest, ListChoicesAreLabelledAsTheirPagesListThem) {
  // The sheet has to be open before any page is looked up, and it must be that of model 10, since
  // the expected labels below come from that model.
  OpenSheet();
  const OptionModel option_model(10);
  const struct {
    Field field;
    const char* page;
    int list;  // entry i shows value i
  } lists[] = {
      {Field::RenderingStyle, "Color", 1034}, {Field::Gamma, "Color", 1035},
      {Field::WhitePoint, "Color", 1036},     {Field::PressProfile, "Color", 1058},
      {Field::Seps, "Extras", 1032},          {Field::SaveAsDPI, "Extras", 1093},
      {Field::OutputBin, "Tray", 1033},       {Field::StaplePosition, "Tray", 1100},
      {Field::Duplex, "Tray", 1097},          {Field::ImageFileHandling, "File", 1095},
  };
  for (const auto& list : lists) {
    const options::Option& option = option_model.Get(list.field);
    SCOPED_TRACE(std::string(option.name));
    EXPECT_EQ(options::PageName(option.page), std::string(list.page));
    const HWND page = Page(list.page);
    // A failed CB_GETCOUNT returns CB_ERR, which is -1. Cast to size_t it becomes a huge number,
    // so the ASSERT stops the test before any entry is read.
    const auto count = SendDlgItemMessage(page, list.list, CB_GETCOUNT, 0, 0);
    ASSERT_EQ(static_cast<std::size_t>(count), option.choices.size());
    for (int entry = 0; entry < count; ++entry) {
      char text[256] = {};
      // CB_GETLBTEXT is not told the size of the buffer, so text must have room for the longest
      // entry and its terminating null.
      SendDlgItemMessage(page, list.list, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text));
      // The entry's index serves as the stored value, so only fields whose values run from 0
      // without gaps belong in the table above. Bypass would not fit, as its fourth choice has the
      // value 5.
      const options::Choice* choice = option.ChoiceOf(static_cast<uint16_t>(entry));
      ASSERT_NE(choice, nullptr);
      EXPECT_EQ(choice->label, text);
    }
  }
}

}  // namespace
