// SPDX-License-Identifier: Apache-2.0
#include "platform/resource_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/embedded_file.h"
#include "platform/global_memory.h"
#include "platform/module.h"

namespace {

// Checks that LoadResourceBlock copies a module's resource into a global memory block and that
// FreeResource releases such a block once, leaving other blocks alone. The fixture attaches one
// small file to a module, and the tests load it by its full name.
constexpr unsigned char kText[] = "caption \"About\"\n";
const platform::EmbeddedFile kFiles[] = {{"ABOUT.dlg", kText, sizeof kText - 1}};

class ResourceBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::AttachModuleResources(module_, kFiles, 1); }
  void TearDown() override { FreeLibrary(module_); }
  // Created while the fixture is constructed, so it is ready when SetUp attaches the file. Each
  // test gets a fixture, and thus a module, of its own.
  HMODULE module_ = platform::testing::CreateTableModule({});
};

TEST_F(ResourceBlockTest, ALoadedResourceIsACopyReleasedOnlyOnce) {
  // The count is compared with this starting value, so blocks that already exist do not matter.
  const std::size_t blocks_before = platform::testing::LiveGlobalBlocks();
  const HGLOBAL resource = platform::LoadResourceBlock(module_, "ABOUT.dlg");
  ASSERT_NE(resource, 0);
  EXPECT_TRUE(platform::IsResourceLoaded(resource));
  ASSERT_EQ(GlobalSize(resource), sizeof kText - 1);
  EXPECT_EQ(std::memcmp(GlobalLock(resource), kText, sizeof kText - 1), 0);
  GlobalUnlock(resource);

  // The result reads backwards: FALSE means the resource was released, TRUE that there was nothing
  // to release.
  EXPECT_EQ(FreeResource(resource), FALSE);
  EXPECT_FALSE(platform::IsResourceLoaded(resource));
  EXPECT_EQ(GlobalSize(resource), 0u) << "the block is gone";
  EXPECT_EQ(FreeResource(resource), TRUE) << "a second release finds nothing";
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before);
}

TEST_F(ResourceBlockTest, OnlyLoadedResourcesAreReleased) {
  EXPECT_EQ(platform::LoadResourceBlock(module_, "OTHER.dlg"), 0);
  EXPECT_EQ(FreeResource(0), TRUE);
  const HGLOBAL plain = GlobalAlloc(GHND, 8);
  EXPECT_EQ(FreeResource(plain), TRUE);
  EXPECT_EQ(GlobalSize(plain), 8u) << "a block that is no resource is left alone";
  GlobalFree(plain);

  // The name is the one that loads in the test above, so the 0 comes from the failed allocation.
  platform::testing::FailNextGlobalAllocs(1);
  EXPECT_EQ(platform::LoadResourceBlock(module_, "ABOUT.dlg"), 0);
}

}  // namespace
