// SPDX-License-Identifier: Apache-2.0
// The job ticket of each copier model for records of random field values, imported into a printer of
// that model as a user imports them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_data.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::TarkenPath;

// Reads cases from a text file, feeds each record through the program's raw import and compares
// the ticket it prints with the expected one. ReadCases turns the hex into bytes by FromHex and
// gathers the ticket's lines; the test then works in one store with a printer per model, where a
// later case of the same model imports over the record of the earlier one.
struct TicketCase {
  int model = 0;
  std::string record;  // 280 bytes
  std::string ticket;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Two digits make a byte, so "0aff" gives 0x0a and 0xff; a single digit left at the end is
  // dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// tests/data/random_records.tickets: "model N record HEX", the ticket's lines, "end".
std::vector<TicketCase> ReadCases() {
  std::istringstream file(test_support::ReadTestData("random_records.tickets"));
  std::vector<TicketCase> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("model ", 0) == 0) {
      std::istringstream words(line);
      std::string model_word, record_word, hex;
      TicketCase next;
      words >> model_word >> next.model >> record_word >> hex;
      next.record = FromHex(hex);
      cases.push_back(next);
    } else if (line == "end" || line.empty() || line[0] == '#') {
      continue;
    } else if (!cases.empty()) {
      // getline took the newline off, so it is put back; a carriage return before it stays in the
      // line.
      cases.back().ticket += line + "\n";
    }
  }
  return cases;
}

TEST(ModelTicketTest, RandomRecordsImportedIntoAPrinterOfEachModel) {
  test_support::TemporaryFolder folder;
  const std::string store = folder.path() + "/settings.db";
  const std::vector<TicketCase> cases = ReadCases();
  // An empty or shortened data file would otherwise let the loop pass with little or nothing
  // compared.
  ASSERT_EQ(cases.size(), 22u);
  std::set<int> models;
  for (const TicketCase& c : cases) {
    ASSERT_EQ(c.record.size(), 280u);
    const std::string printer = "Copier " + std::to_string(c.model);
    // insert reports true for a model's first case, so its printer is added once.
    if (models.insert(c.model).second) {
      ASSERT_EQ(
          RunProgram(TarkenPath(), {"--store", store, "printers", "add", printer, "--model", std::to_string(c.model)})
              .exit_code,
          0);
    }
    const ProgramResult imported =
        RunProgram(TarkenPath(), {"--store", store, "--printer", printer, "options", "import", "--raw", "-"}, c.record);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const ProgramResult ticket = RunProgram(TarkenPath(), {"--store", store, "--printer", printer, "ticket"});
    EXPECT_EQ(ticket.exit_code, 0) << ticket.err;
    EXPECT_EQ(ticket.out, c.ticket) << "model " << c.model;
  }
  EXPECT_EQ(models.size(), 11u);
}

}  // namespace
