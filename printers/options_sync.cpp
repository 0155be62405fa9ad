// SPDX-License-Identifier: Apache-2.0
#include "printers/options_sync.h"

#include <sstream>

namespace tarken::printers {
namespace {

using options::JobOptions;

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      plain += text[++i] == 'n' ? '\n' : text[i];
    } else {
      plain += text[i];
    }
  }
  return plain;
}

std::optional<std::string> ValueOf(const OptionValues& values, const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::string EncodeSyncState(const SyncState& state) {
  std::string text;
  for (const auto& [name, value] : state.own) text += "own " + name + "=" + Escaped(value) + "\n";
  for (const auto& [name, value] : state.defaults) text += "default " + name + "=" + Escaped(value) + "\n";
  return text;
}

SyncState DecodeSyncState(const std::string& text) {
  SyncState state;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    const std::size_t equals = line.find('=');
    if (space == std::string::npos || equals == std::string::npos || equals < space) continue;
    auto& side = line.compare(0, space, "own") == 0 ? state.own : state.defaults;
    side[line.substr(space + 1, equals - space - 1)] = Unescaped(line.substr(equals + 1));
  }
  return state;
}

// The lpoptions side changed when its value differs from the one last seen (always, before the
// first synchronisation): its value wins, or the queue's default when it has none. Otherwise the
// store's value stands, except that a field with no own value that still holds the queue's default
// as it was follows the queue's default as it is now (the administrator changed it).
JobOptions InStep(const options::OptionModel& option_model, const JobOptions& stored, const JobOptions& defaults,
                  const OptionValues& own, const std::optional<SyncState>& last, const std::string& queue) {
  JobOptions in_step = stored;
  for (const options::Option& option : option_model.options()) {
    if (!Travels(option) || !option_model.IsNamed(option)) continue;
    const std::string name(option.keyword);
    const std::optional<std::string> now = ValueOf(own, name);
    const bool changed = !last || now != ValueOf(last->own, name);
    if (changed && now) {
      ApplyServiceValue(option_model, in_step, option, *now, OwnOptionsSource(queue));
      continue;
    }
    if (!changed) {
      if (now) continue;
      const std::optional<std::string> old_default = ValueOf(last->defaults, name);
      if (old_default != options::OptionModel::ValueName(option, stored)) continue;
    }
    CopyField(in_step, option, defaults);
  }
  return in_step;
}

Publication MergeForPublication(const std::set<std::string>& names, const OptionValues& read,
                                const OptionValues& intended, const OptionValues& now) {
  Publication publication;
  for (const std::string& name : names) {
    const std::optional<std::string> before = ValueOf(read, name);
    const std::optional<std::string> wanted = ValueOf(intended, name);
    const std::optional<std::string> current = ValueOf(now, name);
    std::optional<std::string> result = wanted;
    if (current != before && wanted == before) {
      result = current;
      publication.taken.push_back(name);
    }
    if (result) publication.own[name] = *result;
  }
  return publication;
}

}  // namespace tarken::printers
