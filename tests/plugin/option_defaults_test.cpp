// SPDX-License-Identifier: Apache-2.0
// The first-time defaults, byte for byte on every model: the records below were taken from the
// defaults as the plug-in has always written them, so any change to the defaults' tables shows here,
// named by the first field it changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"

namespace {

// Each model's record in hex, up to its last nonzero byte; every byte after it is 0.
struct PinnedRecord {
  int model;
  const char* hex;
};
// clang-format off
constexpr PinnedRecord kPinnedRecords[] = {
    {1, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {2, "0000393000000000000000000000000000000000000000000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {3, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {4, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {5, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {6, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {7, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {8, "0000393000000000000000000000000000000000000001000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {9, "0000393000000000000000000000000000000000000000000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
    {10, "00003930000000000000000000000000000000000000000000000000000000000000000000000100000001000000010003000200000000000100000000000100030000000200020000000000000000000000000000000100000030000000000000000100010000000000000001"},
    {11, "0000393000000000000000000000000000000000000000000000000000000000000000000000010000000100000001000300020000000000010000000000010003000000020002000000000000000000000000000000010000003000000000000000010001"},
};
// clang-format on

std::vector<uint8_t> BytesOf(std::string_view hex) {
  std::vector<uint8_t> bytes(options::kJobOptionsSize, 0);
  for (std::size_t i = 0; 2 * i + 1 < hex.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return bytes;
}

// The field that holds the byte, or "reserved byte N" between fields.
std::string PlaceOf(std::size_t byte) {
  for (const options::FieldInfo& info : options::FieldTable()) {
    if (byte >= info.offset && byte < info.offset + info.width) return info.name;
  }
  return "reserved byte " + std::to_string(byte);
}

// Empty when the two match; else the first place where they differ, with both bytes.
std::string FirstDifference(const options::JobOptions& record, const std::vector<uint8_t>& expected) {
  for (std::size_t b = 0; b < options::kJobOptionsSize; ++b) {
    if (record.bytes[b] == expected[b]) continue;
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, " (byte %zu: 0x%02x, not 0x%02x)", b, record.bytes[b], expected[b]);
    return PlaceOf(b) + bytes;
  }
  return {};
}

TEST(FirstTimeDefaults, EveryModelsRecordIsTheOneThePlugInHasAlwaysWritten) {
  ASSERT_EQ(std::size(kPinnedRecords), static_cast<std::size_t>(options::kModelCount));
  for (const PinnedRecord& pinned : kPinnedRecords) {
    EXPECT_EQ(FirstDifference(options::FirstTimeDefaults(pinned.model), BytesOf(pinned.hex)), "")
        << "model " << pinned.model;
  }
}

// The pages' Defaults buttons write their block's defaults over whatever the record holds: every
// byte that the first-time record has, except the tag, the reserved bytes outside the blocks and the
// fields that a model gives no default (model 10 alone has image defaults).
TEST(FirstTimeDefaults, TheBlocksWriteTheFirstTimeBytesOverAnyRecordAndLeaveTheRestAlone) {
  struct Kept {
    std::size_t first;
    std::size_t last;
  };
  const std::vector<Kept> kept_by_all = {{0, 9}, {58, 59}, {274, 279}};
  for (int model = 1; model <= options::kModelCount; ++model) {
    std::vector<Kept> kept = kept_by_all;
    if (model != 10) kept.push_back({104, 109});
    options::JobOptions record;
    record.bytes.fill(0x5C);
    options::SetTrayDefaults(record, model);
    options::SetColorDefaults(record);
    options::SetExtraDefaults(record, model);
    options::SetInfoDefaults(record);
    const options::JobOptions first_time = options::FirstTimeDefaults(model);
    std::vector<uint8_t> expected(first_time.bytes.begin(), first_time.bytes.end());
    for (const Kept& range : kept) {
      for (std::size_t b = range.first; b <= range.last; ++b) expected[b] = 0x5C;
    }
    EXPECT_EQ(FirstDifference(record, expected), "") << "model " << model;
  }
}

}  // namespace
