// SPDX-License-Identifier: Apache-2.0
// Qt's own command-line options among the window's arguments (-style, -stylesheet, -reverse,
// -platform, -display, ...), set apart from tarken's before tarken's are parsed: they go to
// QApplication, which takes them, and tarken's parser sees only the rest. A word "--" ends Qt's
// options as it ends tarken's. Qt takes "--name" as "-name", and "-name=value" for the options that
// have a value. The steps of --screenshot are tarken's, whatever they hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gui {

class QtArguments {
 public:
  // Splits argv; argv[0] heads both lists.
  QtArguments(int argc, char** argv);

  // Qt's words, for QApplication (argc and argv that live as long as this object).
  int& qt_argc() { return qt_argc_; }
  char** qt_argv() { return qt_.data(); }
  // The other words, for tarken's parser, as argc and argv.
  int own_argc() const { return static_cast<int>(own_.size()) - 1; }
  char** own_argv() { return own_.data(); }

  // The last value given to one of Qt's options ("-platform", "-display"); nothing when none is.
  std::optional<std::string> Value(const std::string& option) const;
  // Whether the words ask Qt for a style (-style).
  bool AsksForStyle() const { return Value("-style").has_value(); }
  // Has Qt open this platform, whatever the words and the environment name.
  void ForcePlatform(const char* platform);

 private:
  std::vector<char*> qt_;  // null-terminated, as QApplication expects
  std::vector<char*> own_;
  int qt_argc_ = 0;
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace gui
