// SPDX-License-Identifier: Apache-2.0
// The option record's slots, its storage through the host and the first-time defaults.
#include <gtest/gtest.h>

#include <string>

#include "options/job_options.h"
#include "plugin/option_storage.h"
#include "tests/support/recording_host.h"
#include "tests/support/session_fixture.h"

namespace {

using options::Field;
using recording_host::Call;
using test_support::kRecordingHostContext;

using JobOptionsStorageTest = test_support::SessionFixture;

// Slot values of the first-time defaults, as (low 16 bits, high 16 bits); every other slot is 0.
struct SlotValue {
  // Counts from 0; slot n is stored under host key 4305 + n and holds bytes 4n to 4n + 3 of the
  // record.
  std::size_t slot;
  uint16_t low;
  uint16_t high;
};

std::vector<uint32_t> ExpectedSlots(std::initializer_list<SlotValue> values) {
  // Slots that no value names stay 0 and are still expected to be written.
  std::vector<uint32_t> slots(options::kSlotCount, 0);
  // The high half is widened to 32 bits before the shift. For example {12, 3, 2} becomes
  // 0x00020003.
  for (const SlotValue& v : values) slots[v.slot] = uint32_t{v.high} << 16 | v.low;
  return slots;
}

// Shared by every model tested below, which adds its own slots on top. The '0' in slot 22 is the
// character, 0x30, and not the number zero.
const std::initializer_list<SlotValue> kCommonDefaults = {{0, 0, 12345}, {9, 0, 1},  {10, 0, 1}, {11, 0, 1}, {12, 3, 2},
                                                          {14, 1, 0},    {15, 0, 1}, {16, 3, 0}, {17, 2, 2}, {21, 0, 1},
                                                          {22, 0, '0'},  {24, 0, 1}, {25, 1, 0}};

TEST_F(JobOptionsStorageTest, FirstTimeDefaultsCallSequenceAndSlotsByModel) {
  struct Case {
    int model;
    std::vector<SlotValue> extra;
  };
  // Model 10 adds 1 in the low half of slot 27 and model 1 adds 1 in the high half of slot 5;
  // models 2 and 11 have the common values alone.
  for (const Case& c : {Case{10, {{27, 1, 0}}}, Case{1, {{5, 0, 1}}}, Case{2, {}}, Case{11, {}}}) {
    // The run before stored the tag 12345, which would stop the defaults for the next model, so
    // the host starts empty each time.
    recording_host::Reset();
    WriteFirstTimeDefaults(session(), c.model);

    // The order is part of the check: read the tag, write it, write every slot in ascending order,
    // then send one command.
    std::vector<Call> expected = {{"DRVGetDword", {4301, 0}, kRecordingHostContext},
                                  {"DRVSetDword", {4301, 12345}, kRecordingHostContext}};
    std::vector<uint32_t> slots = ExpectedSlots(kCommonDefaults);
    for (const SlotValue& v : c.extra) slots[v.slot] = uint32_t{v.high} << 16 | v.low;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      expected.push_back({"DRVSetDword", {static_cast<int64_t>(4305 + i), slots[i]}, kRecordingHostContext});
    }
    expected.push_back({"DRVDoCommand", {1002, 0, 0, 0, 1}, kRecordingHostContext});
    EXPECT_EQ(recording_host::Calls(), expected) << "model " << c.model;
  }
}

TEST_F(JobOptionsStorageTest, TheTagStopsTheDefaultsOnlyWhenItMatchesExactly) {
  recording_host::Keys()[4301] = 12345;
  WriteFirstTimeDefaults(session(), 10);
  // The one call is the read of the tag; nothing is written when it matches.
  EXPECT_EQ(recording_host::Calls().size(), 1u);

  // The low half alone would match, so this fails if the tag is ever compared as 16 bits.
  recording_host::Keys()[4301] = 0x00013039;  // 12345 in the low half, 1 in the high half
  recording_host::ClearCalls();
  WriteFirstTimeDefaults(session(), 10);
  // One read, one write of the tag, 70 slots and the closing command make 73.
  EXPECT_EQ(recording_host::Calls().size(), 73u);
}

TEST_F(JobOptionsStorageTest, LoadThenStoreWritesBackExactlyWhatWasRead) {
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    // Every slot gets a different value, up to 0x468CD318 for slot 69, so swapped or skipped slots
    // show.
    recording_host::Keys()[static_cast<uint16_t>(4305 + i)] = 0x01020304u * static_cast<uint32_t>(i + 1);
  }
  options::JobOptions record;
  LoadJobOptions(session(), record);
  // Drops the calls made by loading, so that only the writes are counted below.
  recording_host::ClearCalls();
  StoreJobOptions(session(), record);
  ASSERT_EQ(recording_host::Calls().size(), options::kSlotCount);
  for (std::size_t i = 0; i < options::kSlotCount; ++i) {
    const Call expected{"DRVSetDword",
                        {static_cast<int64_t>(4305 + i), 0x01020304u * static_cast<uint32_t>(i + 1)},
                        kRecordingHostContext};
    EXPECT_EQ(recording_host::Calls()[i], expected);
  }
  EXPECT_EQ(record.Slot(0), 0x01020304u) << "slot 0 holds bytes 0 to 3, low byte first";
  EXPECT_EQ(record.bytes[0], 0x04);
}

TEST(JobOptionsRecord, TextFieldsStayInsideTheirWidth) {
  options::JobOptions record;
  const std::string owner(24, 'o');
  // Copied straight into bytes 110 to 133, because SetText would keep the last byte for a NUL.
  std::copy(owner.begin(), owner.end(), record.bytes.begin() + 110);
  options::SetText(record, Field::Password, "secret");
  EXPECT_EQ(options::Text(record, Field::DocOwner), owner) << "no NUL: the whole field, no more";
  EXPECT_EQ(options::Text(record, Field::Password), "secret");

  options::SetText(record, Field::Password, "much too long");
  // The password has 8 bytes, 134 to 141: seven characters are kept and the NUL goes into the last
  // one.
  EXPECT_EQ(options::Text(record, Field::Password), "much to");
  EXPECT_EQ(record.bytes[141], 0) << "a stored text always ends inside its field";
}

TEST(JobOptionsRecord, FieldTableCoversTheRecordWithoutOverlap) {
  // One entry for each byte of the record; -1 means that no field has claimed it yet.
  std::vector<int> owner(options::kJobOptionsSize, -1);
  for (const options::FieldInfo& info : options::FieldTable()) {
    for (std::size_t b = info.offset; b < info.offset + info.width; ++b) {
      EXPECT_EQ(owner[b], -1) << info.name << " overlaps at byte " << b;
      owner[b] = static_cast<int>(info.field);
    }
  }
  // These bytes belong to no field, so a field added over one of them fails here.
  for (std::size_t reserved : {0u, 4u, 9u, 10u, 11u, 58u, 59u, 274u, 279u}) {
    EXPECT_EQ(owner[reserved], -1) << "byte " << reserved << " is reserved";
  }
  EXPECT_EQ(owner[12], static_cast<int>(Field::Bypass));
  EXPECT_EQ(owner[273], static_cast<int>(Field::AccountNumber));
}

TEST(JobOptionsRecord, BlockDefaultsTouchOnlyTheirBlock) {
  struct Case {
    const char* block;
    void (*set)(options::JobOptions&);
    std::size_t first;
    std::size_t last;
  };
  // First and last byte are both inclusive. The file block lies inside the extra block, so setting
  // the extra defaults may also write bytes 66 to 71.
  const Case cases[] = {
      {"tray", [](options::JobOptions& r) { options::SetTrayDefaults(r, 10); }, 10, 37},
      {"color", [](options::JobOptions& r) { options::SetColorDefaults(r); }, 38, 57},
      {"extra", [](options::JobOptions& r) { options::SetExtraDefaults(r, 10); }, 60, 109},
      {"file", [](options::JobOptions& r) { options::SetFileDefaults(r); }, 66, 71},
      {"info", [](options::JobOptions& r) { options::SetInfoDefaults(r); }, 110, 273},
  };
  for (const Case& c : cases) {
    options::JobOptions record;
    // The filler makes a write visible wherever it stores anything other than 0x5C.
    record.bytes.fill(0x5C);
    c.set(record);
    for (std::size_t b = 0; b < options::kJobOptionsSize; ++b) {
      // Only the bytes outside the block are checked; what the defaults put inside it is not
      // tested here.
      if (b < c.first || b > c.last) {
        EXPECT_EQ(record.bytes[b], 0x5C) << c.block << " defaults wrote byte " << b;
      }
    }
  }
}

}  // namespace
