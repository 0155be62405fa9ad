// SPDX-License-Identifier: Apache-2.0
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::WindowKind;

// Dialog template text is parsed into a description of the dialog and its controls, and these
// tests check the fields or the exact error message. A good template gives controls in the order
// of their lines; a faulty one gives no result and fills the error text. The valid cases check
// every kind of field once and then the defaults, and a parameterized suite runs the faulty texts
// one by one.
TEST(DialogTemplateTest, ReadsHeaderAndControlsInOrder) {
  const std::string text =
      "# a comment, then a blank line\n"
      "\n"
      "caption \"Say \\\"hi\\\" \\\\ bye\"\n"
      "font \"Small Fonts\" 10\r\n"
      "size 263 210\n"
      "style popup caption hidden\n"
      "radio 1003 \"Process and Print\" 26 27 71 10 auto group\n"
      "  edit 1026 \"\" 198 25 47 12 border tabstop password limit=7 disabled\n"
      "icon 1111 \"\" 157 53 18 20 icon=143 hidden\n"
      "groupbox -1 \"File Handling\" -13 12 117 82\n";
  std::string error;
  const std::optional<DialogTemplate> parsed = platform::ParseDialogTemplate(text, &error);
  ASSERT_TRUE(parsed) << error;
  // Inside quotes, a backslash before a quote or another backslash stands for that character
  // alone.
  EXPECT_EQ(parsed->caption, "Say \"hi\" \\ bye");
  EXPECT_EQ(parsed->font_name, "Small Fonts");
  // The font line ends in a carriage return and a line feed, so the size also shows that the
  // carriage return is not taken as part of the number.
  EXPECT_EQ(parsed->font_size, 10);
  EXPECT_EQ(parsed->width, 263);
  EXPECT_EQ(parsed->height, 210);
  EXPECT_EQ(parsed->style, platform::kStylePopup | platform::kStyleCaption);
  EXPECT_FALSE(parsed->visible);
  ASSERT_EQ(parsed->controls.size(), 4u);

  const ControlTemplate& radio = parsed->controls[0];
  EXPECT_EQ(radio.kind, WindowKind::kRadio);
  EXPECT_EQ(radio.id, 1003);
  EXPECT_EQ(radio.caption, "Process and Print");
  EXPECT_EQ((std::array{radio.x, radio.y, radio.width, radio.height}), (std::array{26, 27, 71, 10}));
  // Flags at the end of a control line are combined into one style value, while "hidden" and
  // "disabled" go to the separate visible and enabled fields.
  EXPECT_EQ(radio.style, platform::kStyleAuto | platform::kStyleGroup);
  EXPECT_TRUE(radio.visible);
  EXPECT_TRUE(radio.enabled);

  const ControlTemplate& edit = parsed->controls[1];
  EXPECT_EQ(edit.style, platform::kStyleBorder | platform::kStyleTabStop | platform::kStylePassword);
  EXPECT_EQ(edit.limit, 7);
  EXPECT_FALSE(edit.enabled);

  EXPECT_EQ(parsed->controls[2].icon, 143);
  EXPECT_FALSE(parsed->controls[2].visible);
  // The id -1 and negative positions are valid; the control ids accepted are -1 to 65535.
  EXPECT_EQ(parsed->controls[3].id, -1);
  EXPECT_EQ(parsed->controls[3].x, -13);
}

TEST(DialogTemplateTest, DefaultsToTheDialogFontAndAVisibleDialog) {
  // The error argument may be left out, and the last line needs no line end.
  const std::optional<DialogTemplate> parsed = platform::ParseDialogTemplate("size 10 20");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->font_name, "MS Sans Serif");
  EXPECT_EQ(parsed->font_size, 8);
  EXPECT_TRUE(parsed->visible);
  EXPECT_TRUE(parsed->caption.empty());
  EXPECT_TRUE(parsed->controls.empty());
}

// A template with one fault and the complete message it must give.
struct FaultCase {
  const char* text;
  const char* error;
};

class DialogTemplateFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DialogTemplateFaultTest, IsRefusedNamingTheLine) {
  std::string error;
  EXPECT_FALSE(platform::ParseDialogTemplate(GetParam().text, &error));
  // The whole message is compared, so a change of wording or of line counting fails here.
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DialogTemplateFaultTest,
    ::testing::Values(
        FaultCase{"caption \"x\"\n", "the template has no size line"},
        FaultCase{"size 1 1\nwindow 1 \"\" 0 0 1 1\n", "line 2: unknown keyword \"window\""},
        FaultCase{"size 1 1\npush 1 \"x\" 0 0 1 1 password\n", "line 2: flag \"password\" does not apply to push"},
        FaultCase{"size 1 1\npush 1 \"x\" 0 0 1 1 sparkly\n", "line 2: unknown flag \"sparkly\""},
        FaultCase{"size 1 1\n\n# note\nstatic 1 \"open 0 0 1 1\n", "line 4: text without its closing quote"},
        FaultCase{"size 1 1\nstatic 1 \"a\\n\" 0 0 1 1\n", "line 2: only \\\" and \\\\ may follow a backslash"},
        FaultCase{"size 1 1\nstatic 70000 \"\" 0 0 1 1\n", "line 2: the control id is -1 to 65535"},
        FaultCase{"size 1 1\nstatic 1 \"\" 0 0 1\n",
                  "line 2: a control line takes an id, a caption, x, y, width and height"},
        FaultCase{"size 1 1\nstatic 1 label 0 0 1 1\n", "line 2: the caption is a quoted text (\"\" for none)"},
        FaultCase{"size 1 1\nstatic 1 \"\" 0 zero 1 1\n", "line 2: position and size are numbers from -32768 to 32767"},
        FaultCase{"size 1 1\nedit 1 \"\" 0 0 1 1 icon=3\n", "line 2: flag \"icon=\" does not apply to edit"},
        FaultCase{"size 1 1\nedit 1 \"\" 0 0 1 1 limit=0\n", "line 2: limit is 1 to 65535"},
        FaultCase{"size 1 1\nsize 2 2\n", "line 2: a second size line"},
        FaultCase{"size 1 1\nfont \"x\" 0\n", "line 2: font takes a quoted name and a point size from 1 to 72"},
        FaultCase{"size 1 1\nstyle popup round\n", "line 2: unknown dialog style \"round\""}));

}  // namespace
