// SPDX-License-Identifier: Apache-2.0
#include "platform/icons.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"

namespace {

// Icon text is parsed into images of 32-bit pixels, and icons attached to a module are loaded
// through handles. The tests check the pixel values, the message for each faulty text, and which
// handle or image a lookup gives. This palette of 16 colours is put in front of the image text
// where a valid palette is needed.
constexpr const char* kPalette =
    "palette 000000 800000 008000 808000 000080 800080 008080 C0C0C0 808080 FF0000 00FF00 FFFF00 0000FF "
    "FF00FF 00FFFF FFFFFF\n";

TEST(IconTest, ParsesImagesWithTransparency) {
  // A dot is a fully transparent pixel, stored as 0. Other pixels are palette indices made opaque:
  // F is white, 9 is FF0000 and becomes 0xFFFF0000, and a lower-case a is index 10, 00FF00.
  const std::string text = std::string("# two images\n") + kPalette + "image 2 2\n.F\n9a\nimage 1 1\n0\n";
  std::string error;
  const std::optional<platform::Icon> icon = platform::ParseIcon(text, &error);
  ASSERT_TRUE(icon) << error;
  ASSERT_EQ(icon->images.size(), 2u);
  EXPECT_EQ(icon->images[0].pixels, (std::vector<uint32_t>{0, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
  EXPECT_EQ(icon->images[1].pixels, (std::vector<uint32_t>{0xFF000000}));
}

struct IconFault {
  // A string object and not a pointer, because most texts are joined from the palette and a faulty
  // rest.
  std::string text;
  const char* error;
};

class IconFaultTest : public ::testing::TestWithParam<IconFault> {};

TEST_P(IconFaultTest, IsRefusedNamingTheLine) {
  std::string error;
  EXPECT_FALSE(platform::ParseIcon(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IconFaultTest,
    ::testing::Values(
        IconFault{"image 1 1\n0\n", "line 1: the palette comes before the images"},
        IconFault{"palette 000000\n", "line 1: the palette takes 16 colours"},
        IconFault{std::string(kPalette) + "image 2 1\n0\n", "line 3: a row holds 2 pixels"},
        IconFault{std::string(kPalette) + "image 1 1\nG\n", "line 3: a pixel is a palette index 0-9, A-F or \".\""},
        IconFault{std::string(kPalette) + "image 1 2\n0\n", "the last image lacks rows"},
        IconFault{std::string(kPalette) + "image 0 1\n", "line 2: image takes a width and a height from 1 to 256"},
        IconFault{std::string(kPalette), "the icon has no image"}));

TEST(IconTest, LoadIconSharesOneHandlePerResource) {
  static const std::string text = std::string(kPalette) + "image 1 1\nF\nimage 16 16\n" + [] {
    std::string rows;
    for (int i = 0; i < 16; ++i) rows += std::string(16, '0') + "\n";
    return rows;
  }();
  // Has no palette, so it is found by name but cannot be parsed, and loading it gives 0.
  static const char broken[] = "image 1 1\n";
  const platform::EmbeddedFile files[] = {
      {"143.icon", reinterpret_cast<const unsigned char*>(text.data()), text.size()},
      {"BROKEN.icon", reinterpret_cast<const unsigned char*>(broken), sizeof broken - 1}};
  const HMODULE module = platform::testing::CreateTableModule({});
  platform::AttachModuleResources(module, files, 2);
  const HICON icon = LoadIcon(module, MAKEINTRESOURCE(143));
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(143)), icon);
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(144)), 0);
  EXPECT_EQ(LoadIcon(module, "BROKEN"), 0);
  // The icon holds a 1 by 1 and a 16 by 16 image, and the one of the requested size is chosen
  // although it comes second.
  EXPECT_EQ(platform::GetIconImage(icon, 16)->width, 16);
  EXPECT_EQ(platform::GetIconImage(icon, 48)->width, 1);  // no such size: the first image
  EXPECT_FALSE(platform::GetIconImage(0));
  FreeLibrary(module);
}

}  // namespace
