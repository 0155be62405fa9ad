// SPDX-License-Identifier: Apache-2.0
// The GUI's tests, one Qt Test class a run: `tarken-gui-tests CLASS [Qt Test arguments]`, or every
// class without one.
#include <QApplication>
#include <cstring>
#include <string_view>

#include "gui/sheet_look.h"

int RunSheetWindowTest(int argc, char** argv);
int RunFrontEndsTest(int argc, char** argv);

namespace {

struct TestClass {
  std::string_view name;
  int (*run)(int argc, char** argv);
};
constexpr TestClass kTestClasses[] = {
    {"SheetWindowTest", RunSheetWindowTest},
    {"FrontEndsTest", RunFrontEndsTest},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  gui::UseSheetLook(application);
  const bool one = argc > 1 && argv[1][0] != '-';
  int failed = 0;
  for (const TestClass& test : kTestClasses) {
    if (one && test.name != argv[1]) continue;
    // Qt Test reads its own arguments after the program's name.
    std::vector<char*> arguments{argv[0]};
    for (int i = one ? 2 : 1; i < argc; ++i) arguments.push_back(argv[i]);
    failed += test.run(static_cast<int>(arguments.size()), arguments.data());
  }
  return failed == 0 ? 0 : 1;
}
