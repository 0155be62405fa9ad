// SPDX-License-Identifier: Apache-2.0
// The plug-in library exports exactly the names of its export list, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/plugin_under_test.h"

namespace {

// A line counts only when it starts with a number followed by a name, so blank lines and plain
// text drop out. A list that cannot be opened gives an empty set, which the caller has to reject.
std::set<std::string> ListedExports() {
  std::ifstream list(std::string(TARKEN_SOURCE_DIR) + "/resources/exports.txt");
  std::set<std::string> names;
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    unsigned ordinal = 0;
    std::string name;
    if (words >> ordinal >> name) names.insert(name);
  }
  return names;
}

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  // The posix format prints the symbol's name first and its type letter second, the order in which
  // the words are read below. The quotes keep a path with spaces in one argument.
  const std::string command = "nm -D --defined-only --format=posix '" + library + "'";
  std::set<std::string> names;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::istringstream words(line);
    std::string name, kind;
    words >> name >> kind;
    if (kind != "A") names.insert(name);  // version nodes are absolute symbols, not exports
  }
  pclose(output);
  return names;
}

TEST(ExportList, TheLibraryExportsExactlyTheListedNames) {
  const std::set<std::string> listed = ListedExports();
  // An unreadable list and an nm run without output would otherwise compare as two equal empty
  // sets.
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(DefinedDynamicSymbols(test_support::PluginPath()), listed);
}

TEST(ExportList, ProcedureLookupTriesTheNameInCapitals) {
  test_support::PluginUnderTest plugin;
  EXPECT_EQ(GetProcAddress(plugin.module(), "OEMInsertPSBefore"), GetProcAddress(plugin.module(), "OEMINSERTPSBEFORE"));
  // Two failed lookups would also compare equal above, so one of them must be shown to succeed.
  EXPECT_NE(GetProcAddress(plugin.module(), "OEMInsertPSBefore"), nullptr);
  EXPECT_EQ(GetProcAddress(plugin.module(), "ColorRGBDlgProc"), nullptr);
  EXPECT_EQ(GetProcAddress(plugin.module(), "GlobalAlloc"), nullptr) << "a dependency's export is not the plug-in's";
}

}  // namespace
