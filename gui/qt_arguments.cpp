// SPDX-License-Identifier: Apache-2.0
#include "gui/qt_arguments.h"

#include <algorithm>
#include <string_view>

namespace gui {
namespace {

// QGuiApplication's and QApplication's standard options.
constexpr std::string_view kQtOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-display", "-geometry",
    "-style",       "-stylesheet",         "-qmljsdebugger",
};
constexpr std::string_view kQtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// The word as Qt reads it: "--name" is "-name".
std::string_view AsQtReadsIt(std::string_view word) {
  // The length check leaves a bare "--" as it is.
  if (word.starts_with("--") && word.size() > 2) word.remove_prefix(1);
  return word;
}

}  // namespace

QtArguments::QtArguments(int argc, char** argv) {
  qt_.push_back(argv[0]);
  own_.push_back(argv[0]);
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = AsQtReadsIt(argv[i]);
    const std::string_view own = argv[i];
    // Set before the word is matched, so that this word and the ones after it go to the own list.
    if (own == "--" || own.starts_with("--screenshot=")) ended = true;
    const auto named = [&word](std::string_view option) {
      // The character after the name must be '=': "-style=fusion" matches "-style", but
      // "-stylesheet" does not.
      return word == option || (word.starts_with(option) && word.size() > option.size() && word[option.size()] == '=');
    };
    const auto* with_value = ended
                                 ? std::end(kQtOptionsWithValue)
                                 : std::find_if(std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue), named);
    if (with_value != std::end(kQtOptionsWithValue)) {
      qt_.push_back(argv[i]);
      // Longer than the option means the "=value" form: "-style=fusion" has its value from
      // position 7 on. Otherwise the next word is the value, whatever it looks like, and an option
      // that comes last goes to Qt without one.
      if (word.size() > with_value->size()) {
        values_.emplace_back(*with_value, std::string(word.substr(with_value->size() + 1)));
      } else if (i + 1 < argc) {
        qt_.push_back(argv[++i]);
        values_.emplace_back(*with_value, argv[i]);
      }
      continue;
    }
    if (!ended && std::find(std::begin(kQtFlags), std::end(kQtFlags), word) != std::end(kQtFlags)) {
      qt_.push_back(argv[i]);
      continue;
    }
    own_.push_back(argv[i]);
    if (own == "--screenshot") {
      if (i + 1 < argc) own_.push_back(argv[++i]);
      ended = true;
    }
  }
  // Counted before the terminating null goes in, as argc leaves it out.
  qt_argc_ = static_cast<int>(qt_.size());
  qt_.push_back(nullptr);
  own_.push_back(nullptr);
}

void QtArguments::ForcePlatform(const char* platform) {
  static char kOption[] = "-platform";
  // The new option overwrites the old terminator and a new one follows. The list holds the pointer
  // `platform` itself, so its text must outlive this object. The list may move as it grows, so
  // qt_argv() has to be fetched afterwards.
  qt_.back() = kOption;
  qt_.push_back(const_cast<char*>(platform));
  qt_.push_back(nullptr);
  qt_argc_ += 2;
  values_.emplace_back("-platform", platform);
}

std::optional<std::string> QtArguments::Value(const std::string& option) const {
  // Searched from the back, so a forced platform wins over one named earlier.
  for (auto value = values_.rbegin(); value != values_.rend(); ++value) {
    if (value->first == option) return value->second;
  }
  return std::nullopt;
}

}  // namespace gui
