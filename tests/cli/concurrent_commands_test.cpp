// SPDX-License-Identifier: Apache-2.0
// Many `tarken` processes on one store at once, as users and scripts run them: writers of different
// fields lose none of them, readers never see a mix of two records, and a writer killed at any
// moment leaves a sound store holding one whole record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "options/job_options.h"
#include "tests/support/run_program.h"

namespace {

using options::Field;
using options::FieldKind;
using options::JobOptions;
using test_support::BackgroundProgram;
using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

constexpr int kDefaultModel = 10;

// Each command runs about ten times slower under the address sanitizer; there the races run fewer
// rounds, which still take every path, and the plain build runs them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRoundsDivisor = 5;
constexpr int kSlowdown = 10;
#else
constexpr int kRoundsDivisor = 1;
constexpr int kSlowdown = 1;
#endif

std::vector<std::string> WithStore(const std::string& store, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--store", store});
  return arguments;
}

std::string Bytes(const JobOptions& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

JobOptions FromBytes(const std::string& bytes) {
  JobOptions record;
  EXPECT_EQ(bytes.size(), record.bytes.size());
  std::memcpy(record.bytes.data(), bytes.data(), std::min(bytes.size(), record.bytes.size()));
  return record;
}

// The first `count` number fields after the record's tag, each with a value other than its default;
// some of them break the option rules together, so the writers store them raw.
std::vector<std::pair<Field, uint16_t>> ChangedNumbers(std::size_t count) {
  const JobOptions defaults = options::FirstTimeDefaults(kDefaultModel);
  std::vector<std::pair<Field, uint16_t>> changes;
  for (const options::FieldInfo& info : options::FieldTable()) {
    if (info.kind != FieldKind::kNumber || info.field == Field::JobOptionsTag) continue;
    changes.emplace_back(info.field, options::Word(defaults, info.field) == 0 ? 1 : 0);
    if (changes.size() == count) break;
  }
  EXPECT_EQ(changes.size(), count);
  return changes;
}

TEST(ConcurrentCommandsTest, TwentyWritersOfDifferentFieldsKeepAllTwenty) {
  constexpr int kTrials = 10 / kRoundsDivisor;
  const auto changes = ChangedNumbers(20);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // A fresh store each time: the writers also race to install the printer.
    test_support::TemporaryFolder folder;
    const std::string store = folder.path() + "/settings.db";
    std::vector<std::unique_ptr<BackgroundProgram>> writers;
    for (const auto& [field, value] : changes) {
      const std::string assignment = std::string(options::Info(field).name) + "=" + std::to_string(value);
      writers.push_back(
          std::make_unique<BackgroundProgram>(TarkenPath(), WithStore(store, {"options", "set", "--raw", assignment})));
    }
    for (auto& writer : writers) {
      const ProgramResult result = writer->Wait();
      EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    const ProgramResult exported = RunProgram(TarkenPath(), WithStore(store, {"options", "export"}));
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const JobOptions record = FromBytes(exported.out);
    for (const auto& [field, value] : changes) {
      EXPECT_EQ(options::Word(record, field), value) << options::Info(field).name << " was lost";
    }
  }
}

// Two records that differ in two fields far apart in the record.
struct RecordPair {
  JobOptions a = options::FirstTimeDefaults(kDefaultModel);
  JobOptions b = options::FirstTimeDefaults(kDefaultModel);
  RecordPair() {
    options::SetText(a, Field::DocOwner, "Alice");
    options::SetText(a, Field::AccountNumber, "A-1111");
    options::SetText(b, Field::DocOwner, "Bob");
    options::SetText(b, Field::AccountNumber, "B-2222");
  }
};

// The value of a ticket line, or "?" when the ticket has no such line.
std::string TicketValue(const std::string& job, const std::string& keyword) {
  const std::string start = "%%TARKEN: " + keyword + " ";
  const std::size_t at = job.find(start);
  if (at == std::string::npos) return "?";
  const std::size_t value = at + start.size();
  return job.substr(value, job.find("\r\n", value) - value);
}

class StoreUnderLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(a_path_, std::ios::binary) << Bytes(records_.a);
    std::ofstream(b_path_, std::ios::binary) << Bytes(records_.b);
    std::ofstream(document_, std::ios::binary) << "%!PS-Adobe-3.0\n%%Title: load\n%%EndComments\nshowpage\n";
    ASSERT_EQ(Tarken({"options", "import", a_path_}).exit_code, 0);
  }

  ProgramResult Tarken(const std::vector<std::string>& arguments) {
    return RunProgram(TarkenPath(), WithStore(store_, arguments));
  }

  bool IsWhole(const std::string& exported) const {
    return exported == Bytes(records_.a) || exported == Bytes(records_.b);
  }

  test_support::TemporaryFolder folder_;
  const std::string store_ = folder_.path() + "/settings.db";
  const std::string a_path_ = folder_.path() + "/a.rec";
  const std::string b_path_ = folder_.path() + "/b.rec";
  const std::string document_ = folder_.path() + "/load.ps";
  const RecordPair records_;
};

TEST_F(StoreUnderLoadTest, ReadersNeverSeeAMixOfTwoRecordsWhileImportsAlternate) {
  constexpr int kReaders = 4;
  constexpr int kReadsEach = 500 / kRoundsDivisor;
  std::atomic<bool> reading{true};
  std::atomic<int> imports{0};
  std::thread importer([&] {
    while (reading) {
      const ProgramResult result = Tarken({"options", "import", imports % 2 == 0 ? b_path_ : a_path_});
      if (result.exit_code != 0) ADD_FAILURE() << "import failed: " << result.err;
      ++imports;
    }
  });
  std::atomic<int> mixed{0}, failed{0}, seen_a{0}, seen_b{0};
  std::vector<std::thread> readers;
  for (int reader = 0; reader < kReaders; ++reader) {
    readers.emplace_back([&] {
      for (int read = 0; read < kReadsEach; ++read) {
        // Exports and printed jobs in turn: the record as a whole, and the record as the plug-in
        // loads it slot by slot for the ticket.
        if (read % 2 == 0) {
          const ProgramResult exported = Tarken({"options", "export"});
          if (exported.exit_code != 0)
            ++failed;
          else if (!IsWhole(exported.out))
            ++mixed;
          else
            ++(exported.out == Bytes(records_.a) ? seen_a : seen_b);
          continue;
        }
        const ProgramResult printed = Tarken({"print", document_, "--output", "-"});
        const std::string pair = TicketValue(printed.out, "DocOwner") + "/" + TicketValue(printed.out, "AccountNumber");
        if (printed.exit_code != 0)
          ++failed;
        else if (pair == "Alice/A-1111")
          ++seen_a;
        else if (pair == "Bob/B-2222")
          ++seen_b;
        else
          ++mixed;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  reading = false;
  importer.join();

  EXPECT_EQ(mixed, 0) << "of " << kReaders * kReadsEach << " reads";
  EXPECT_EQ(failed, 0);
  // The imports must have fallen among the reads for the count to prove anything.
  EXPECT_GT(imports, 20 / kRoundsDivisor);
  EXPECT_GT(seen_a, 0);
  EXPECT_GT(seen_b, 0);
}

TEST_F(StoreUnderLoadTest, WritersKilledAtAnyMomentLeaveASoundStoreWithOneWholeRecord) {
  constexpr int kRounds = 30 / kRoundsDivisor;
  constexpr int kLongestLifeMicroseconds = 8000 * kSlowdown;
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> life(0, kLongestLifeMicroseconds);
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BackgroundProgram writer(TarkenPath(),
                             WithStore(store_, {"options", "import", round % 2 == 0 ? b_path_ : a_path_}));
    std::this_thread::sleep_for(std::chrono::microseconds(life(random)));
    writer.Kill();
    if (writer.Wait().exit_code != 0) ++killed;

    const ProgramResult check = RunProgram("/usr/bin/sqlite3", {store_, "PRAGMA integrity_check"});
    ASSERT_EQ(check.out, "ok\n") << check.err;
    const ProgramResult exported = Tarken({"options", "export"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    ASSERT_TRUE(IsWhole(exported.out)) << "a half-updated record";
  }
  // The kills must have fallen inside the writers' lives for the rounds to prove anything.
  EXPECT_GT(killed, 0);
}

}  // namespace
