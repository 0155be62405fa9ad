// SPDX-License-Identifier: Apache-2.0
#include "gui/control_captions.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <set>

#include "platform/window_kind.h"

namespace gui {
namespace {

using platform::WindowInfo;
using platform::WindowKind;

bool IsField(const WindowInfo& info) { return info.kind == WindowKind::kEdit || info.kind == WindowKind::kCombo; }

bool IsCaption(const WindowInfo& info) {
  return info.kind == WindowKind::kStatic && QString::fromStdString(info.caption).trimmed().size() > 0;
}

// Whether the static stands on the field's line: the two overlap by half the static's height at
// least, the field counted as high as two lines of the static at most (a list's closed field).
bool OnTheLineOf(const WindowInfo& field, const WindowInfo& caption) {
  const int line = caption.rect.bottom - caption.rect.top;
  const int field_bottom = std::min(field.rect.bottom, field.rect.top + 2 * line);
  const int overlap = std::min(field_bottom, caption.rect.bottom) - std::max(field.rect.top, caption.rect.top);
  return line > 0 && 2 * overlap >= line;
}

// How far the static stands before the field (or after it, `after`); nothing when it does not
// stand there, near enough to name it: within two of its own lines.
std::optional<int> Gap(const WindowInfo& field, const WindowInfo& caption, bool after) {
  if (!OnTheLineOf(field, caption)) return std::nullopt;
  constexpr int kOverlap = 2;  // pixels that a caption's box may reach into its field's
  const int gap = after ? caption.rect.left - field.rect.right : field.rect.left - caption.rect.right;
  const int line = caption.rect.bottom - caption.rect.top;
  if (gap < -kOverlap || gap > 2 * line) return std::nullopt;
  return gap;
}

}  // namespace

std::map<HWND, HWND> FieldCaptions(const std::vector<WindowInfo>& controls) {
  std::map<HWND, HWND> captions;
  std::set<HWND> taken;
  // The captions before the fields, nearest pairs first; then, for the fields still without one,
  // the captions after them that name no other field.
  for (const bool after : {false, true}) {
    struct Pair {
      int gap;
      HWND field, caption;
    };
    std::vector<Pair> pairs;
    for (const WindowInfo& field : controls) {
      if (!IsField(field) || captions.count(field.handle) != 0) continue;
      for (const WindowInfo& caption : controls) {
        if (!IsCaption(caption) || taken.count(caption.handle) != 0) continue;
        if (const std::optional<int> gap = Gap(field, caption, after))
          pairs.push_back({*gap, field.handle, caption.handle});
      }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.gap < b.gap; });
    for (const Pair& pair : pairs) {
      if (captions.count(pair.field) != 0 || taken.count(pair.caption) != 0) continue;
      captions[pair.field] = pair.caption;
      taken.insert(pair.caption);
    }
  }
  return captions;
}

QString SpokenCaption(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(u'&');
  caption.replace(u'\x01', u'&');
  caption = caption.trimmed();
  if (caption.endsWith(u':')) caption.chop(1);
  return caption;
}

}  // namespace gui
