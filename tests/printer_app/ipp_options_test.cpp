// SPDX-License-Identifier: Apache-2.0
// The IPP face of the option model: names, which fields are standard and which vendor attributes,
// and the record a job's attributes make.
#include "printer_app/ipp_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tarken::printer_app {
namespace {

using options::Field;
using ::testing::HasSubstr;

// Checks how the options of a copier model appear as IPP attributes, and how attributes sent with
// a job become one options record. The tests build an IppOptions from a model number, look
// attributes up by IPP name, and compare what they find with the Option objects and Field values
// of the model beneath. Rejected values must surface as OptionError with a message that names the
// attribute. The tests share no state.
TEST(IppOptionsTest, NamesTakeIppStyle) {
  // A run of capitals stays one word until its last capital begins a lower-case word, so RGBBlack
  // gives rgb-black while SWOP is not split. Digits stay with the word before them, as in bin10.
  const std::pair<const char*, const char*> cases[] = {
      {"PressProfile", "press-profile"},
      {"UseKForRGBBlack", "use-k-for-rgb-black"},
      {"SaveAsTIFF", "save-as-tiff"},
      {"MailboxBin10", "mailbox-bin10"},
      {"SWOP", "swop"},
      {"off", "off"},
      {"600", "600"},
      {"DocComment", "doc-comment"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(IppName(name), expected) << name;
}

TEST(IppOptionsTest, EveryModelFitsPapplAndKeepsThePasswordAndOwnerOut) {
  // Model numbers start at 1 and kModelCount itself is a valid model.
  for (int model = 1; model <= options::kModelCount; ++model) {
    const IppOptions ipp(model);
    EXPECT_LE(ipp.vendor().size(), kMaxVendorAttributes) << model;
    std::set<std::string> names;
    for (const VendorAttribute& attribute : ipp.vendor()) {
      // insert reports false in second when the name is already in the set, so two options that
      // collapse to one IPP name fail here.
      EXPECT_TRUE(names.insert(attribute.name).second) << model << " " << attribute.name;
      EXPECT_NE(attribute.option->field, Field::Password);
      EXPECT_NE(attribute.option->field, Field::DocOwner);
      // The comparison is by address: one Option must not be offered both as a standard and as a
      // vendor attribute, or a job could give it two values.
      for (const StandardAttribute& standard : ipp.standard()) EXPECT_NE(standard.option, attribute.option);
      std::set<std::string> keywords;
      // Two choices with the same keyword could not be told apart in a request.
      for (const IppKeyword& keyword : attribute.keywords) EXPECT_TRUE(keywords.insert(keyword.keyword).second);
    }
    EXPECT_NE(ipp.FindStandard("print-color-mode"), nullptr) << model;
    EXPECT_TRUE(ipp.IsPassword("password"));
  }
}

// Model 10 carries duplex, stapling positions and output bins; model 1 staples with a flag and has
// no duplex.
TEST(IppOptionsTest, StandardAttributesFollowTheModel) {
  const IppOptions ten(10), one(1);
  ASSERT_NE(ten.FindStandard("sides"), nullptr);
  EXPECT_EQ(ten.FindStandard("finishings")->option->field, Field::StaplePosition);
  EXPECT_EQ(ten.FindStandard("output-bin")->keywords.front().keyword, "default-catch-tray");
  EXPECT_EQ(one.FindStandard("sides"), nullptr);
  EXPECT_EQ(one.FindStandard("finishings")->option->field, Field::Staple);
  EXPECT_EQ(one.FindStandard("output-bin"), nullptr);
}

TEST(IppOptionsTest, VendorValuesAreCheckedAgainstTheModel) {
  const IppOptions ipp(10);
  const VendorAttribute& profile = *ipp.FindVendor("press-profile");
  const options::Option& option = *profile.option;
  // Keywords match whatever their case, and a choice ends up in number as the model's own value.
  EXPECT_EQ(ipp.ParseVendor(profile, "euroscale").number, option.FindChoice("Euroscale")->value);
  EXPECT_EQ(ipp.ParseVendor(profile, "EUROSCALE").number, option.FindChoice("Euroscale")->value);
  // The message matters as well as the type: it must name the attribute and list a keyword that
  // would have been accepted.
  try {
    ipp.ParseVendor(profile, "sepia");
    FAIL() << "sepia was taken";
  } catch (const options::OptionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("press-profile"));
    EXPECT_THAT(error.what(), HasSubstr("euroscale"));
  }
  // Three letters pass and four do not; a free-text option returns its value in text, not in
  // number.
  EXPECT_THROW(ipp.ParseVendor(*ipp.FindVendor("master-pages"), "ABCD"), options::OptionError);
  EXPECT_EQ(ipp.ParseVendor(*ipp.FindVendor("master-pages"), "ABC").text, "ABC");
}

TEST(IppOptionsTest, AJobRecordLayersDefaultsJobValuesStandardAttributesAndTheOwner) {
  const IppOptions ipp(10);
  const options::OptionModel& option_model = ipp.option_model();
  options::JobOptions defaults;
  // Later layers win: gamma is 2 in the printer's defaults and 2.6 in the job, so 2.6 remains,
  // while press-profile is set only by the printer's defaults and survives.
  const options::JobOptions record = ipp.JobRecord(
      defaults, {{"press-profile", "euroscale"}, {"gamma", "2"}}, {{"gamma", "2.6"}, {"doc-comment", "hello"}},
      {{"print-color-mode", "monochrome"},
       {"sides", "two-sided-long-edge"},
       {"finishings", "staple"},
       {"output-bin", "mailbox-bin3"},
       {"media-type", "postcard"},
       {"multiple-document-handling", "separate-documents-collated-copies"}},
      "ann");
  // Reads a field back under the model's own choice name, so the expectations below differ from
  // the IPP keywords passed in.
  const auto name = [&](Field field) { return options::OptionModel::ValueName(option_model.Get(field), record); };
  EXPECT_EQ(name(Field::PressProfile), "Euroscale");
  EXPECT_EQ(name(Field::Gamma), "2.6");
  EXPECT_EQ(name(Field::DocComment), "hello");
  EXPECT_EQ(name(Field::ColorModel), "Gray");
  EXPECT_EQ(name(Field::Duplex), "DuplexNoTumble");
  EXPECT_EQ(name(Field::StaplePosition), "StapleOnePortrait");
  EXPECT_EQ(name(Field::OutputBin), "MailboxBin3");
  // The standard media-type attribute lands in the Bypass field.
  EXPECT_EQ(name(Field::Bypass), "Postcard");
  EXPECT_EQ(name(Field::Collate), "True");
  EXPECT_EQ(name(Field::DocOwner), "ann");

  // "auto" leaves the colour model as the defaults have it.
  const options::JobOptions automatic = ipp.JobRecord(record, {}, {}, {{"print-color-mode", "auto"}}, "ann");
  // The first record serves as the defaults here, and its Gray came from monochrome, so a value
  // written by auto would show.
  EXPECT_EQ(options::OptionModel::ValueName(option_model.Get(Field::ColorModel), automatic), "Gray");
}

TEST(IppOptionsTest, EveryBadVendorValueIsNamed) {
  const IppOptions ipp(10);
  try {
    // One bad value sits in each layer, and both must appear in a single message, so checking has
    // to go on after the first failure and say which layer it was in.
    ipp.JobRecord({}, {{"gamma", "9"}}, {{"press-profile", "sepia"}}, {}, "ann");
    FAIL() << "bad values were taken";
  } catch (const options::OptionError& error) {
    EXPECT_THAT(error.what(), HasSubstr("the printer's default gamma"));
    EXPECT_THAT(error.what(), HasSubstr("press-profile"));
  }
}

}  // namespace
}  // namespace tarken::printer_app
