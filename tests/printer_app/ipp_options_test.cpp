// SPDX-License-Identifier: Apache-2.0
// The IPP face of the option model: names, which fields are standard and which vendor attributes,
// and the record a job's attributes make. (tests/cups/standard_attributes_test.cpp walks every
// standard attribute's values over the eleven models.)
#include "printer_app/ipp_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tarken::printer_app {
namespace {

using options::Field;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> Keywords(const ModelAttribute& attribute) {
  std::vector<std::string> keywords;
  for (const options::ModelValue& value : attribute.values) keywords.push_back(value.keyword);
  return keywords;
}

TEST(IppOptionsTest, EveryModelFitsPapplAndReachesEachFieldOneWay) {
  for (int model = 1; model <= options::kModelCount; ++model) {
    SCOPED_TRACE(model);
    const IppOptions ipp(model);
    EXPECT_LE(ipp.vendor().size(), kMaxVendorAttributes);
    std::set<Field> standard_fields;
    for (const ModelAttribute& attribute : ipp.standard()) {
      for (const options::ModelValue& value : attribute.values) standard_fields.insert(value.setting.option->field);
    }
    std::set<std::string> names;
    for (const VendorAttribute& attribute : ipp.vendor()) {
      EXPECT_TRUE(names.insert(attribute.name).second) << attribute.name;
      EXPECT_EQ(attribute.name, options::IppStyleName(attribute.option->name));
      EXPECT_NE(attribute.option->field, Field::Password);
      EXPECT_NE(attribute.option->field, Field::DocOwner);
      EXPECT_EQ(standard_fields.count(attribute.option->field), 0U) << attribute.name << " is a standard field too";
      std::set<std::string> keywords;
      for (const IppKeyword& keyword : attribute.keywords) EXPECT_TRUE(keywords.insert(keyword.keyword).second);
    }
    EXPECT_NE(ipp.FindStandard("print-color-mode"), nullptr);
    EXPECT_NE(ipp.FindStandard("sides"), nullptr);
    EXPECT_EQ(ipp.FindStandard("copies"), nullptr) << "PAPPL's own";
    EXPECT_EQ(ipp.PasswordName(), "password");
  }
}

// Model 10 carries three sides, staple positions and output bins; model 1 binds on the long edge
// only, with the on/off duplex, staples with a flag and has no output bins.
TEST(IppOptionsTest, StandardAttributesFollowTheModel) {
  const IppOptions ten(10), one(1);
  EXPECT_THAT(Keywords(*ten.FindStandard("sides")),
              ElementsAre("one-sided", "two-sided-long-edge", "two-sided-short-edge"));
  EXPECT_EQ(ten.FindStandard("finishings")->values.front().setting.option->field, Field::StaplePosition);
  EXPECT_THAT(Keywords(*ten.FindStandard("output-bin")), ::testing::Contains("mailbox-bin-10"));
  EXPECT_EQ(Keywords(*ten.FindStandard("output-bin")).front(), "default-catch-tray");

  EXPECT_THAT(Keywords(*one.FindStandard("sides")), ElementsAre("one-sided", "two-sided-long-edge"));
  EXPECT_EQ(one.FindStandard("sides")->values.front().setting.option->field, Field::DuplexFlag);
  EXPECT_EQ(one.FindVendor("duplex-flag"), nullptr);
  EXPECT_EQ(one.FindStandard("finishings")->values.front().setting.option->field, Field::Staple);
  EXPECT_EQ(one.FindStandard("output-bin"), nullptr);

  // A list of choices offers each colour of the field once.
  std::vector<std::string> choices;
  for (const options::ModelValue* value : ten.FindStandard("print-color-mode")->Choices())
    choices.push_back(value->keyword);
  EXPECT_THAT(choices, ElementsAre("monochrome", "color"));
}

TEST(IppOptionsTest, VendorValuesAreCheckedAgainstTheModel) {
  const IppOptions ipp(10);
  const VendorAttribute& profile = *ipp.FindVendor("press-profile");
  const options::Option& option = *profile.option;
  // The keyword, the choice's name in any case (an earlier version's keyword "custom3" among them).
  for (const char* spelling : {"custom-3", "Custom3", "custom3", "CUSTOM3"}) {
    EXPECT_EQ(ipp.ParseVendor(profile, spelling).number, option.FindChoice("Custom3")->value) << spelling;
  }
  try {
    ipp.ParseVendor(profile, "sepia");
    FAIL() << "sepia was taken";
  } catch (const options::OptionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("press-profile"));
    EXPECT_THAT(error.what(), HasSubstr("euroscale, enhanced, custom-1"));
  }
  EXPECT_THROW(ipp.ParseVendor(*ipp.FindVendor("master-pages"), "ABCD"), options::OptionError);
  EXPECT_EQ(ipp.ParseVendor(*ipp.FindVendor("master-pages"), "ABC").text, "ABC");
}

TEST(IppOptionsTest, AJobRecordLayersDefaultsJobValuesStandardAttributesAndTheOwner) {
  const IppOptions ipp(10);
  const options::OptionModel& option_model = ipp.option_model();
  std::vector<std::string> notices;
  const IppChoices printer = {{{"press-profile", "euroscale"}, {"gamma", "2"}},
                              {{"print-color-mode", "color"}, {"output-bin", "mailbox-bin-2"}}};
  const IppChoices job = {{{"gamma", "2.6"}, {"doc-comment", "hello"}},
                          {{"print-color-mode", "monochrome"},
                           {"sides", "two-sided-long-edge"},
                           {"finishings", "staple-dual-left"},
                           {"media-type", "postcard"},
                           {"multiple-document-handling", "separate-documents-collated-copies"}}};
  const options::JobOptions record = ipp.JobRecord({}, printer, job, "ann", notices);
  const auto name = [&](Field field) { return options::OptionModel::ValueName(option_model.Get(field), record); };
  EXPECT_EQ(name(Field::PressProfile), "Euroscale");
  EXPECT_EQ(name(Field::Gamma), "2.6");
  EXPECT_EQ(name(Field::DocComment), "hello");
  EXPECT_EQ(name(Field::ColorModel), "Gray");
  EXPECT_EQ(name(Field::Duplex), "DuplexNoTumble");
  EXPECT_EQ(name(Field::StaplePosition), "StapleDualPortrait");
  EXPECT_EQ(name(Field::OutputBin), "MailboxBin2");
  EXPECT_EQ(name(Field::Bypass), "Postcard");
  EXPECT_EQ(name(Field::Collate), "True");
  EXPECT_EQ(name(Field::DocOwner), "ann");

  // "auto" and the value that asks for nothing leave what the printer's defaults chose.
  const options::JobOptions automatic = ipp.JobRecord(
      record, {}, {{}, {{"print-color-mode", "auto"}, {"finishings", "none"}, {"media-type", "a-clients-own"}}}, "ann",
      notices);
  EXPECT_EQ(automatic.bytes, record.bytes);
}

// The earlier version's keywords, which a print service's queue made against it still sends, and
// the choices' names are taken as this version's keywords.
TEST(IppOptionsTest, EarlierKeywordsAndChoiceNamesAreTaken) {
  const IppOptions ipp(10);
  std::vector<std::string> notices;
  const options::JobOptions record =
      ipp.JobRecord({}, {{}, {{"output-bin", "MailboxBin2"}}},
                    {{{"press-profile", "custom3"}}, {{"output-bin", "mailbox-bin3"}}}, "ann", notices);
  EXPECT_EQ(options::Word(record, Field::OutputBin), 3);
  EXPECT_EQ(options::Word(record, Field::PressProfile),
            ipp.option_model().Get(Field::PressProfile).FindChoice("Custom3")->value);
  EXPECT_EQ(options::Word(ipp.PrinterRecord({}, {{}, {{"output-bin", "MailboxBin2"}}}), Field::OutputBin), 2);
}

// A staple position forces Collate on and Face Up off: a job that asks for the staple alone gets
// them with a notice; one that also asks for uncollated copies is refused.
TEST(IppOptionsTest, AJobsChoicesGoThroughTheOptionRules) {
  const IppOptions ipp(10);
  std::vector<std::string> notices;
  const options::JobOptions stapled = ipp.JobRecord({}, {}, {{}, {{"finishings", "staple"}}}, "ann", notices);
  EXPECT_EQ(options::Word(stapled, Field::Collate), 1);
  EXPECT_THAT(notices, ::testing::Contains(HasSubstr("Collate")));
  try {
    ipp.JobRecord({}, {},
                  {{{"output-face-up", "on"}},
                   {{"finishings", "staple"}, {"multiple-document-handling", "separate-documents-uncollated-copies"}}},
                  "ann", notices);
    FAIL() << "the staple was taken with a face-up output";
  } catch (const options::OptionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot be chosen together"));
  }
}

TEST(IppOptionsTest, EveryBadValueIsNamed) {
  const IppOptions one(1);
  std::vector<std::string> notices;
  try {
    one.JobRecord({}, {{{"gamma", "9"}}, {}}, {{{"press-profile", "sepia"}}, {{"finishings", "staple-dual-top"}}},
                  "ann", notices);
    FAIL() << "bad values were taken";
  } catch (const options::OptionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("the printer's default gamma"));
    EXPECT_THAT(error.what(), HasSubstr("press-profile"));
    EXPECT_THAT(error.what(), HasSubstr("finishings=staple-dual-top: copier model 1 staples in one place only"));
  }
}

}  // namespace
}  // namespace tarken::printer_app
