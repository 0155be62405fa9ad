// SPDX-License-Identifier: Apache-2.0
// The spool exports through the real plug-in library: jobs that go to the platform spooler, jobs
// that go through a chained spool library, opens that fail, and handles that name no usable job.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "abi/oem_exports.h"
#include "platform/global_memory.h"
#include "platform/module.h"
#include "platform/spool_file.h"
#include "platform/spooler.h"
#include "spool/spool_job.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/plugin_under_test.h"
#include "tests/support/recording_spool_stage.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
namespace stage = recording_spool_stage;
using stage::Call;
using test_support::ShownMessageBox;

// The box an open shows whether it then succeeds or fails. It comes after the job block is
// allocated, so an open that gets no block shows none.
const ShownMessageBox kOpenBox{0, "OEM Open job", "Init", MB_OK};
// Carried by the first chain record, from which the open copies it into the job block. The second
// record carries 7, so reading the wrong record shows up as a different value.
constexpr DWORD kChainValue = 0xCAFEF00D;

// Turns a pointer into the integer form in which the recording library keeps its arguments.
// Comparing addresses checks that the very same pointer was passed on, which equal text in a copy
// would not show.
int64_t Address(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

// Runs the exports by name from the loaded library. The members are built in the order they are
// declared, so the plug-in must stand before the function pointers taken from it, and the folder
// before the path derived from it.
class SpoolWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // By now the members are built, so the block count taken here includes whatever loading the
    // plug-in allocated, and a later difference comes from the jobs. Setting the spool directory
    // does not create it; one test relies on that to show that the spooler was not reached.
    stage::Reset();
    platform::SetSpoolDirectory((root_ / "spool").string());
    blocks_before_ = platform::testing::LiveGlobalBlocks();
  }

  int16_t Open(const std::string& output, WORD count, const SpoolChainEntry* chain, HDC dc = 0) {
    return open_job_(output.c_str(), "Title", dc, count, chain);
  }

  // A copy of the job block behind the handle.
  static SpoolJob Block(int16_t handle) {
    // The lock is given back before returning, so callers get a copy and not a pointer into a
    // block that a close may free. If the handle names no block, the expectation fails and an
    // empty block is returned, which avoids reading through null.
    const auto* job = static_cast<const SpoolJob*>(GlobalLock(static_cast<HGLOBAL>(handle)));
    EXPECT_NE(job, nullptr);
    const SpoolJob copy = job == nullptr ? SpoolJob{} : *job;
    GlobalUnlock(static_cast<HGLOBAL>(handle));
    return copy;
  }

  // Binary mode keeps the bytes as the spooler wrote them. A missing file reads as an empty
  // string, so comparing with non-empty text also proves that the file exists.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Records whose first names the library; the second stands for the platform spooler.
  static std::vector<SpoolChainEntry> Chain(const char* library) {
    // A count of 2 covers both records. The chained library should then be handed a count of 1 and
    // the address of the second record.
    return {{library, {}, kChainValue}, {nullptr, {}, 7}};
  }

  test_support::PluginUnderTest plugin_;
  test_support::MessageBoxRecorder boxes_;
  test_support::TemporaryFolder folder_;
  fs::path root_ = folder_.path();
  std::size_t blocks_before_ = 0;

  // The declared export supplies the signature and the lookup supplies the code, so the calls
  // below run through the loaded library, and a changed declaration changes these types with it.
  decltype(&OEMOPENJOB) open_job_ = plugin_.Export<decltype(&OEMOPENJOB)>("OEMOPENJOB");
  decltype(&OEMSTARTSPOOLPAGE) start_page_ = plugin_.Export<decltype(&OEMSTARTSPOOLPAGE)>("OEMSTARTSPOOLPAGE");
  decltype(&OEMENDSPOOLPAGE) end_page_ = plugin_.Export<decltype(&OEMENDSPOOLPAGE)>("OEMENDSPOOLPAGE");
  decltype(&OEMWRITESPOOL) write_ = plugin_.Export<decltype(&OEMWRITESPOOL)>("OEMWRITESPOOL");
  decltype(&OEMCLOSEJOB) close_job_ = plugin_.Export<decltype(&OEMCLOSEJOB)>("OEMCLOSEJOB");
  decltype(&OEMDELETEJOB) delete_job_ = plugin_.Export<decltype(&OEMDELETEJOB)>("OEMDELETEJOB");
};

// Opens with both counts and looks inside the block: the chain value is taken from the first
// record, yet the library and its six entry points stay empty. The job is then run to its end, and
// the output file and the page count are checked.
TEST_F(SpoolWrapperTest, CountZeroOrOneGoesToThePlatformSpooler) {
  // The record names a library, but with these counts none is loaded.
  const std::vector<SpoolChainEntry> chain = Chain(stage::LibraryPath().c_str());
  for (const WORD count : {WORD{0}, WORD{1}}) {
    boxes_.shown.clear();
    // A file for each count, so the second round cannot pass on what the first one wrote.
    const std::string output = (root_ / ("count" + std::to_string(count) + ".ps")).string();
    const int16_t handle = Open(output, count, chain.data());
    ASSERT_GT(handle, 0) << count;
    const SpoolJob block = Block(handle);
    EXPECT_EQ(block.ChainValue, kChainValue);
    EXPECT_EQ(platform::JobOutputPath(block.Job), output) << "the job value is the platform's job";
    EXPECT_EQ(block.NextLibrary, 0);
    EXPECT_EQ(block.NextOpenJob, nullptr);
    EXPECT_EQ(block.NextStartSpoolPage, nullptr);
    EXPECT_EQ(block.NextWriteSpool, nullptr);
    EXPECT_EQ(block.NextEndSpoolPage, nullptr);
    EXPECT_EQ(block.NextCloseJob, nullptr);
    EXPECT_EQ(block.NextDeleteJob, nullptr);

    // Two start and end pairs around a single 5-byte write: the page count must come out as 2
    // although the second page holds no data.
    EXPECT_EQ(start_page_(handle), 1);
    EXPECT_EQ(write_(handle, "%!PS\n", 5), 5);
    EXPECT_EQ(end_page_(handle), 1);
    EXPECT_EQ(start_page_(handle), 1);
    EXPECT_EQ(end_page_(handle), 1);
    EXPECT_EQ(close_job_(handle), 1);
    EXPECT_EQ(ReadFile(output), "%!PS\n");
    EXPECT_EQ(platform::LastSpooledJob().pages, 2u);
    EXPECT_EQ(boxes_.shown, std::vector<ShownMessageBox>{kOpenBox});
  }
  EXPECT_TRUE(stage::Calls().empty());
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);

  // Without any chain records the job goes to the spool directory.
  const int16_t handle = open_job_(nullptr, "NoChain", 0, 1, nullptr);
  // With a null chain pointer there is no record to take a value from, so the block's chain value
  // is 0 and the open still succeeds.
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Block(handle).ChainValue, 0u);
  EXPECT_EQ(delete_job_(handle, 0), 1);
  EXPECT_TRUE(fs::is_empty(root_ / "spool")) << "a deleted job leaves nothing";
}

// Checks three things in each round: the arguments that reach the library, the results that come
// back through the plug-in, and the balance of library references and memory blocks once the job
// has ended.
TEST_F(SpoolWrapperTest, CountTwoPassesEveryCallToTheChainedLibrary) {
  const std::string library = stage::LibraryPath();
  const std::vector<SpoolChainEntry> chain = Chain(library.c_str());
  // Ended by close and by delete: either way the library is released once.
  for (const bool by_delete : {false, true}) {
    stage::Reset();
    boxes_.shown.clear();
    // The test holds a reference of its own, so that the plug-in's one can be counted.
    const HMODULE module = LoadLibrary(library.c_str());
    // Values up to 32 count as load errors. With this reference and the plug-in's own the library
    // is held twice; ending the job must leave one, so it is still loaded before the FreeLibrary
    // below and gone after it. A double release fails the first check, a missing one the second.
    ASSERT_GT(module, 32);
    // Named arrays, so that their addresses can be compared with what the library received. For
    // the same reason the export is called directly and not through Open, which supplies its own
    // title.
    const char output[] = "out.ps";
    const char title[] = "Title";
    const int16_t handle = open_job_(output, title, 0x44, 2, chain.data());
    ASSERT_GT(handle, 0);
    const SpoolJob block = Block(handle);
    EXPECT_EQ(block.Job, stage::kDefaultOpenResult);
    EXPECT_EQ(block.NextLibrary, module);
    EXPECT_EQ(block.ChainValue, kChainValue);
    EXPECT_EQ(boxes_.shown, std::vector<ShownMessageBox>{kOpenBox});

    const char data[] = "some bytes";
    EXPECT_EQ(start_page_(handle), stage::kStartSpoolPageResult);
    // The count is far above the size of the data because just the value matters here: 0xFFFF has
    // to arrive as 65535, and a signed 16-bit step on the way would turn it into -1.
    EXPECT_EQ(write_(handle, data, 0xFFFF), stage::kWriteSpoolResult);
    EXPECT_EQ(end_page_(handle), stage::kEndSpoolPageResult);
    if (by_delete) {
      EXPECT_EQ(delete_job_(handle, 0xBEEF), stage::kDeleteJobResult);
    } else {
      EXPECT_EQ(close_job_(handle), stage::kCloseJobResult);
    }
    const int64_t job = stage::kDefaultOpenResult;
    // The open passes on a count one lower, 2 becoming 1, and a chain pointer one record further.
    // The later calls carry the job value that the library returned from its open, not the
    // plug-in's own handle.
    const std::vector<Call> expected = {
        {"OEMOpenJob", {Address(output), Address(title), 0x44, 1, Address(&chain[1])}},
        {"OEMStartSpoolPage", {job}},
        {"OEMWriteSpool", {job, Address(data), 0xFFFF}},
        {"OEMEndSpoolPage", {job}},
        by_delete ? Call{"OEMDeleteJob", {job, 0xBEEF}} : Call{"OEMCloseJob", {job}},
    };
    EXPECT_EQ(stage::Calls(), expected);

    EXPECT_TRUE(platform::IsModuleLoaded(module)) << "the plug-in released the library more than once";
    FreeLibrary(module);
    EXPECT_FALSE(platform::IsModuleLoaded(module)) << "the plug-in kept its reference to the library";
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);
    // The block was freed with the job, so the call is answered with -1 by the plug-in itself, and
    // the number of recorded calls stays the same.
    EXPECT_EQ(start_page_(handle), -1) << "an ended job's handle is stale";
    EXPECT_EQ(stage::Calls().size(), expected.size());
  }
}

// Covers a missing file, a file that is no library, and libraries that lack one of the six entry
// points. In every case the open has to return 0, free its block and drop the library if it got
// that far.
TEST_F(SpoolWrapperTest, AChainedLibraryThatIsNotThereFailsTheOpen) {
  std::ofstream(root_ / "not-a-library.so") << "just text\n";
  struct Case {
    std::string library;
    bool loads;
  };
  std::vector<Case> cases = {{(root_ / "missing.so").string(), false}, {(root_ / "not-a-library.so").string(), false}};
  for (const char* entry : {kChainedOpenJob, kChainedStartSpoolPage, kChainedEndSpoolPage, kChainedWriteSpool,
                            kChainedCloseJob, kChainedDeleteJob}) {
    cases.push_back({stage::LibraryPathWithout(entry), true});
  }
  const std::string output = (root_ / "never.ps").string();
  for (const Case& c : cases) {
    boxes_.shown.clear();
    // Holding a reference makes sense just for the libraries that can be loaded. For these, the
    // checks after the open tell a kept reference from one released twice.
    const HMODULE module = c.loads ? LoadLibrary(c.library.c_str()) : 0;
    if (c.loads) {
      ASSERT_GT(module, 32) << c.library;
    }
    const std::vector<SpoolChainEntry> chain = Chain(c.library.c_str());
    EXPECT_EQ(Open(output, 2, chain.data()), 0) << c.library;
    EXPECT_EQ(boxes_.shown, std::vector<ShownMessageBox>{kOpenBox}) << c.library;
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_) << c.library;
    if (c.loads) {
      EXPECT_TRUE(platform::IsModuleLoaded(module)) << c.library;
      FreeLibrary(module);
      EXPECT_FALSE(platform::IsModuleLoaded(module)) << "the failed open kept " << c.library;
    }
  }
  // No library named at all, and no chain records although the count asks for a stage.
  const std::vector<SpoolChainEntry> unnamed = Chain(nullptr);
  EXPECT_EQ(Open(output, 2, unnamed.data()), 0);
  EXPECT_EQ(Open(output, 2, nullptr), 0);
  // Read as signed, 0xFFFF would be -1 and would take the platform spooler's path like a count of
  // 0 or 1. As 65535 it asks for a chained library, which the null chain cannot name.
  EXPECT_EQ(Open(output, 0xFFFF, nullptr), 0) << "the count is unsigned";
  EXPECT_TRUE(stage::Calls().empty());
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(root_ / "spool")) << "nothing reached the platform spooler";
}

TEST_F(SpoolWrapperTest, ANextStageThatReturnsZeroFailsTheOpen) {
  // The chained library refuses the job.
  const std::string library = stage::LibraryPath();
  const HMODULE module = LoadLibrary(library.c_str());
  // All the entry points are found this time, but the library's own open returns 0. One recorded
  // call means that no close or delete follows for a job that was not opened, while the library
  // reference is still released.
  stage::SetOpenResult(0);
  const std::vector<SpoolChainEntry> chain = Chain(library.c_str());
  EXPECT_EQ(Open("out.ps", 2, chain.data()), 0);
  ASSERT_EQ(stage::Calls().size(), 1u);
  EXPECT_TRUE(platform::IsModuleLoaded(module));
  FreeLibrary(module);
  EXPECT_FALSE(platform::IsModuleLoaded(module)) << "the refused job kept its library";

  // The platform spooler cannot open the job: the output is a folder.
  EXPECT_EQ(Open(root_.string(), 1, nullptr), 0);
  // Both refused opens showed the box. The extra parentheses keep the comma inside the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(boxes_.shown, (std::vector<ShownMessageBox>{kOpenBox, kOpenBox}));
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);
}

TEST_F(SpoolWrapperTest, NoJobBlockMeansMinusOneAndNoMessage) {
  // The first allocation in the open is the job block. Its failure returns -1, unlike the 0 for a
  // stage that refuses the job, and comes before the box and before any output file.
  platform::testing::FailNextGlobalAllocs(1);
  EXPECT_EQ(Open((root_ / "out.ps").string(), 1, nullptr), -1);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_FALSE(fs::exists(root_ / "out.ps"));
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);
}

TEST_F(SpoolWrapperTest, UnusableHandlesPassNothingOn) {
  const std::string library = stage::LibraryPath();
  const std::vector<SpoolChainEntry> chain = Chain(library.c_str());
  const int16_t ended = Open("out.ps", 2, chain.data());
  ASSERT_GT(ended, 0);
  ASSERT_EQ(close_job_(ended), stage::kCloseJobResult);
  // Counted after the first job has ended, as the level to which each later step must return.
  const std::size_t blocks = platform::testing::LiveGlobalBlocks();
  const WORD freed_block = GlobalAlloc(GHND, 4);  // a handle that no open gave out
  GlobalFree(freed_block);
  stage::Reset();
  // Three kinds of bad handle: zero, one whose job has ended, and one whose block was freed
  // without having been a job.
  for (const WORD handle : {WORD{0}, static_cast<WORD>(ended), freed_block}) {
    EXPECT_EQ(start_page_(handle), -1) << handle;
    EXPECT_EQ(end_page_(handle), -1) << handle;
    EXPECT_EQ(write_(handle, "x", 1), -1) << handle;
    EXPECT_EQ(close_job_(handle), -1) << handle;
    EXPECT_EQ(delete_job_(handle, 1), -1) << handle;
  }
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks);
  EXPECT_TRUE(stage::Calls().empty());

  // A block whose job value is 0 passes nothing on; ending it still releases the library and the
  // block.
  for (const bool by_delete : {false, true}) {
    const HMODULE module = LoadLibrary(library.c_str());
    const int16_t handle = Open("out.ps", 2, chain.data());
    ASSERT_GT(handle, 0);
    // Writes into the live block through the lock, since no export sets the job value to 0. The
    // handle stays valid, which separates this case from the stale handles above.
    static_cast<SpoolJob*>(GlobalLock(static_cast<HGLOBAL>(handle)))->Job = 0;
    GlobalUnlock(static_cast<HGLOBAL>(handle));
    // The open itself was recorded as a call, so the record is cleared to leave just what the
    // calls below might pass on.
    stage::Reset();
    EXPECT_EQ(start_page_(handle), -1);
    EXPECT_EQ(end_page_(handle), -1);
    EXPECT_EQ(write_(handle, "x", 1), -1);
    // The result is -1 because no stage was called, yet the clean-up still runs: the block count
    // is back at its earlier level and the test's reference is the last one on the library.
    EXPECT_EQ(by_delete ? delete_job_(handle, 0) : close_job_(handle), -1);
    EXPECT_TRUE(stage::Calls().empty());
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks);
    EXPECT_TRUE(platform::IsModuleLoaded(module));
    FreeLibrary(module);
    EXPECT_FALSE(platform::IsModuleLoaded(module));
  }
}

TEST_F(SpoolWrapperTest, PlatformErrorsComeBackUnchanged) {
  const std::string output = (root_ / "out.ps").string();
  const int16_t handle = Open(output, 1, nullptr);
  ASSERT_GT(handle, 0);
  platform::testing::FailNextSpoolWrite(ENOSPC);
  // The spooler buffers a megabyte before it writes; the failing write comes with the close.
  EXPECT_EQ(write_(handle, "abc", 3), 3);
  // The failed disk write comes back from the close as the spooler's own error code and not as a
  // plain -1. The partial output is removed and the job block is freed in spite of the error.
  EXPECT_EQ(close_job_(handle), SP_OUTOFDISK);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks_before_);
}

}  // namespace
