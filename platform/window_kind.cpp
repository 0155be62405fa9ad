// SPDX-License-Identifier: Apache-2.0
#include "platform/window_kind.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// Translates window kinds to names and back through one table, so both directions use the same
// words. A new kind needs a row here and a larger array size.
constexpr std::array<std::pair<WindowKind, std::string_view>, 11> kKindNames = {{
    {WindowKind::kDialog, "dialog"},
    {WindowKind::kSheet, "sheet"},
    {WindowKind::kPush, "push"},
    {WindowKind::kCheckbox, "checkbox"},
    {WindowKind::kRadio, "radio"},
    {WindowKind::kGroupBox, "groupbox"},
    {WindowKind::kStatic, "static"},
    {WindowKind::kIcon, "icon"},
    {WindowKind::kEdit, "edit"},
    {WindowKind::kCombo, "combo"},
    {WindowKind::kSpin, "spin"},
}};

}  // namespace

std::string_view WindowKindName(WindowKind kind) {
  for (const auto& [named, name] : kKindNames) {
    if (named == kind) return name;
  }
  // Reached only for a value without a row.
  return {};
}

std::optional<WindowKind> ControlKindNamed(std::string_view name) {
  for (const auto& [kind, kind_name] : kKindNames) {
    // These three have rows for WindowKindName, but a template that names them gets no kind.
    const bool made_by_templates =
        kind != WindowKind::kDialog && kind != WindowKind::kSheet && kind != WindowKind::kSpin;
    if (kind_name == name && made_by_templates) return kind;
  }
  return std::nullopt;
}

}  // namespace platform
