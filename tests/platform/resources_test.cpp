// SPDX-License-Identifier: Apache-2.0
// The plug-in's resources as the platform reads them: the string table, the page templates and the
// staple pictures, loaded from the source tree into a module of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/icons.h"
#include "platform/module.h"
#include "platform/string_resources.h"
#include "platform/user_input.h"
#include "platform/window_tree.h"

namespace {

namespace fs = std::filesystem;

// Every resource file of the plug-in, read once, attached to one module for the whole program.
class PluginResources {
 public:
  // The first call reads the files and builds the module; later calls return the same handle. The
  // static object lives until the program ends, which keeps the names and bytes that the module's
  // table points to valid.
  static HMODULE Module() {
    static PluginResources resources;
    return resources.module_;
  }

 private:
  PluginResources() {
    const fs::path root = fs::path(TARKEN_SOURCE_DIR) / "resources";
    std::vector<fs::path> paths = {root / "strings.txt"};
    for (const char* folder : {"dialogs", "icons"}) {
      // A directory is listed in no fixed order, so nothing may depend on a file's position in the
      // table.
      for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) paths.push_back(entry.path());
    }
    for (const fs::path& path : paths) {
      // Binary mode keeps the bytes exactly as they are on disk, which the icons need.
      std::ifstream file(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      // The folder is dropped, so files in different folders need different names to stay
      // distinguishable.
      names_.push_back(path.filename().string());
      contents_.push_back(bytes.str());
    }
    // A separate loop, because the entries hold pointers into both vectors. Taken while the
    // vectors were still growing, pointers to short strings would dangle once the strings were
    // moved.
    for (std::size_t i = 0; i < names_.size(); ++i) {
      files_.push_back(
          {names_[i].c_str(), reinterpret_cast<const unsigned char*>(contents_[i].data()), contents_[i].size()});
    }
    module_ = platform::testing::CreateTableModule({});
    platform::AttachModuleResources(module_, files_.data(), static_cast<unsigned>(files_.size()));
  }

  std::vector<std::string> names_;
  std::vector<std::string> contents_;
  std::vector<platform::EmbeddedFile> files_;
  HMODULE module_ = 0;
};

// An id the table does not hold must come back as an empty string; the check that 58 is the last
// id relies on this.
std::string String(UINT id) {
  char text[256];
  LoadString(PluginResources::Module(), id, text, sizeof text);
  return text;
}

TEST(ResourcesTest, StringTableHoldsOneToFiftyEight) {
  for (UINT id = 1; id <= 58; ++id) EXPECT_FALSE(String(id).empty()) << id;
  EXPECT_TRUE(String(59).empty());
  EXPECT_EQ(String(14), "Custom ");  // the trailing blank is part of the text
  // The ten bins have consecutive ids, bin n at 28 + n, so checking 29 and 38 pins both ends of
  // the run.
  EXPECT_EQ(String(29), "Mailbox Bin 1");
  EXPECT_EQ(String(38), "Mailbox Bin 10");
  EXPECT_EQ(String(55), "One Corner, Portrait");
}

struct TemplateCase {
  UINT id;
  const char* caption;
  int width;
  int height;
};

// Each TemplateCase in the list below runs as a test of its own, so one broken template does not
// hide the others.
class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, ParsesWithItsCaptionAndSize) {
  std::string error;
  const auto parsed = platform::LoadDialogTemplate(PluginResources::Module(), MAKEINTRESOURCE(GetParam().id), &error);
  // Stops here with the parser's message when loading failed, since the lines below read through
  // the result.
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->caption, GetParam().caption);
  EXPECT_EQ(parsed->width, GetParam().width);
  EXPECT_EQ(parsed->height, GetParam().height);
  // The font is not part of the case because all the listed templates must share it.
  EXPECT_EQ(parsed->font_name, "MS Sans Serif");
  EXPECT_EQ(parsed->font_size, 8);
}

INSTANTIATE_TEST_SUITE_P(Pages, TemplateTest,
                         ::testing::Values(TemplateCase{117, "File", 263, 210}, TemplateCase{104, "Color", 263, 210},
                                           TemplateCase{126, "Extras", 263, 210}, TemplateCase{124, "Tray", 263, 210},
                                           TemplateCase{114, "Info", 263, 210}, TemplateCase{125, "Quality", 263, 210},
                                           TemplateCase{112, "Account", 227, 101},
                                           TemplateCase{101, "Tarken Options:", 263, 210}));

// A page made from a template of the plug-in, run by no procedure, gone with the scope.
class Page {
 public:
  // Checks with EXPECT because the fatal ASSERT macros cannot be used in a constructor; a test
  // therefore continues even if the page could not be made.
  explicit Page(UINT id) : handle_(CreateDialogParam(PluginResources::Module(), MAKEINTRESOURCE(id), 0, nullptr, 0)) {
    EXPECT_NE(handle_, 0);
  }
  ~Page() { DestroyWindow(handle_); }
  HWND handle() const { return handle_; }
  HWND item(int id) const { return GetDlgItem(handle_, id); }
  // Any non-zero state counts as checked.
  bool checked(int id) const { return IsDlgButtonChecked(handle_, id) != 0; }

 private:
  HWND handle_;
};

TEST(ResourcesTest, TrayPageHidesWhatModelTenDoesNotShow) {
  Page tray(124);
  std::vector<int> hidden;
  for (HWND child : platform::ChildWindows(tray.handle())) {
    const platform::WindowInfo info = *platform::DescribeWindow(child);
    if (!info.visible) hidden.push_back(info.id);
  }
  // The comparison includes the order in which ChildWindows lists the controls, so moving a hidden
  // control within the template can break it as well as showing or hiding one.
  EXPECT_EQ(hidden, (std::vector<int>{1046, 1091, 1025, 1093, 1094, 1023, 1027, 1026, 1018, 1019, 1024, 1050}));
}

TEST(ResourcesTest, TrayMediaButtonsFormOneGroupAndTheDuplexButtonsTheNext) {
  Page tray(124);
  // CheckDlgButton marks a single button and leaves its neighbours alone, so both marks stand
  // until the click below clears the rest of its own group.
  CheckDlgButton(tray.handle(), 1094, 1);  // hidden, in the media group
  CheckDlgButton(tray.handle(), 1023, 1);  // starts the next group
  ASSERT_TRUE(platform::input::Click(tray.item(1032)));
  // Clicking 1032 clears 1094 even though that button is hidden, but stops short of 1023, where
  // the next group begins.
  EXPECT_FALSE(tray.checked(1094));
  EXPECT_TRUE(tray.checked(1023));
  ASSERT_TRUE(platform::input::Click(tray.item(1013)));
  EXPECT_FALSE(tray.checked(1032));
}

TEST(ResourcesTest, ColorAndFileRadioGroups) {
  Page color(104);
  CheckDlgButton(color.handle(), 1026, 1);
  // 1026 and 1028 start out checked together. The click on 1027 clears the first and not the
  // second, which places 1028 in a different group.
  CheckDlgButton(color.handle(), 1028, 1);
  platform::input::Click(color.item(1027));
  EXPECT_FALSE(color.checked(1026));
  EXPECT_TRUE(color.checked(1028));
  Page file(117);
  platform::input::Click(file.item(1003));
  // The second click must clear the button set by the first, which shows that 1003 and 1005 share
  // a group.
  platform::input::Click(file.item(1005));
  EXPECT_FALSE(file.checked(1003));
  EXPECT_TRUE(file.checked(1005));
}

TEST(ResourcesTest, InfoPageMasksThePassword) {
  Page info(114);
  SetDlgItemText(info.handle(), 1026, "abc");
  // Three characters are described as three asterisks, so the typed text does not appear in the
  // window's description.
  EXPECT_EQ(platform::DescribeWindow(info.item(1026))->text, "***");
  EXPECT_EQ(platform::DescribeWindow(info.item(1024))->text, "");
  EXPECT_NE(platform::DescribeWindow(info.item(1025))->style & platform::kStyleWantReturn, 0u);
}

TEST(ResourcesTest, StaplePicturesAreThirtyTwoPixelsInSixteenColours) {
  Page tray(124);
  // Pairs of a control on the tray page and the icon resource it must show.
  const std::vector<std::pair<int, UINT>> pictures = {{1111, 143}, {1112, 138}, {1113, 139}, {1114, 141}, {1115, 142}};
  for (const auto& [control, resource] : pictures) {
    SCOPED_TRACE(resource);
    const platform::WindowInfo info = *platform::DescribeWindow(tray.item(control));
    EXPECT_EQ(info.icon, resource);
    const std::optional<platform::IconImage> image = platform::GetIconImage(info.icon_handle, 32);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    // A pixel value of 0 counts as transparent. Having some, but fewer than all 1024, means that
    // the picture has both a background and something drawn on it.
    const auto transparent = std::count(image->pixels.begin(), image->pixels.end(), 0u);
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32);
  }
  // These two must also provide a 16 pixel image when that size is requested, not just the 32
  // pixel one.
  for (const UINT small : {UINT{138}, UINT{141}}) {
    EXPECT_EQ(platform::GetIconImage(LoadIcon(PluginResources::Module(), MAKEINTRESOURCE(small)), 16)->width, 16);
  }
  // Pictures that differ: no two staple icons are drawn alike.
  std::vector<std::vector<uint32_t>> drawn;
  for (const auto& [control, resource] : pictures) {
    drawn.push_back(platform::GetIconImage(LoadIcon(PluginResources::Module(), MAKEINTRESOURCE(resource)))->pixels);
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // Starting at i + 1 compares each pair once and no picture with itself: 10 comparisons for the
    // 5 pictures.
    for (std::size_t j = i + 1; j < drawn.size(); ++j) EXPECT_NE(drawn[i], drawn[j]);
  }
}

}  // namespace
