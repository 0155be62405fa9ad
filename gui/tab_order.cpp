// SPDX-License-Identifier: Apache-2.0
#include "gui/tab_order.h"

#include <algorithm>
#include <map>

#include "platform/window_kind.h"

namespace gui {
namespace {

using platform::WindowInfo;
using platform::WindowKind;

struct Box {
  int left, top, right, bottom;
  int height() const { return bottom - top; }
};

// One piece of the order: a control, a radio group or a group box with what it holds.
struct Piece {
  Box box;
  std::vector<HWND> controls;   // in order, for a control or a radio group
  std::vector<Piece> children;  // for a group box
};

bool TakesInput(WindowKind kind) {
  return platform::IsButtonKind(kind) || kind == WindowKind::kEdit || kind == WindowKind::kCombo;
}

Box FieldBox(const WindowInfo& info, int list_height) {
  Box box{info.rect.left, info.rect.top, info.rect.right, info.rect.bottom};
  if (info.kind == WindowKind::kCombo) box.bottom = std::min(box.bottom, box.top + list_height);
  return box;
}

bool Holds(const Box& outer, const Box& inner) {
  const int x = (inner.left + inner.right) / 2, y = (inner.top + inner.bottom) / 2;
  return x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom;
}

bool SameRow(const Box& a, const Box& b) {
  const int overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return 2 * overlap >= std::min(a.height(), b.height());
}

// Rows top to bottom, each left to right; then the same inside each group box.
void Order(std::vector<Piece>& pieces) {
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.box.top < b.box.top; });
  for (auto row = pieces.begin(); row != pieces.end();) {
    const auto end =
        std::find_if(row + 1, pieces.end(), [&row](const Piece& piece) { return !SameRow(row->box, piece.box); });
    std::stable_sort(row, end, [](const Piece& a, const Piece& b) { return a.box.left < b.box.left; });
    row = end;
  }
  for (Piece& piece : pieces) Order(piece.children);
}

void Flatten(const std::vector<Piece>& pieces, std::vector<HWND>& order) {
  for (const Piece& piece : pieces) {
    order.insert(order.end(), piece.controls.begin(), piece.controls.end());
    Flatten(piece.children, order);
  }
}

// The piece list that holds a box: the innermost group box's children, else the top level.
std::vector<Piece>& HolderOf(std::vector<Piece>& top, const Box& box) {
  for (Piece& piece : top) {
    if (piece.controls.empty() && Holds(piece.box, box)) return HolderOf(piece.children, box);
  }
  return top;
}

}  // namespace

std::vector<HWND> TabOrder(const std::vector<WindowInfo>& controls, int list_height) {
  // Group boxes first, the larger before the smaller, so that each finds the boxes around it.
  std::vector<const WindowInfo*> groups;
  for (const WindowInfo& info : controls) {
    if (info.kind == WindowKind::kGroupBox) groups.push_back(&info);
  }
  std::stable_sort(groups.begin(), groups.end(), [](const WindowInfo* a, const WindowInfo* b) {
    const auto area = [](const WindowInfo* info) {
      return static_cast<long>(info->rect.right - info->rect.left) * (info->rect.bottom - info->rect.top);
    };
    return area(a) > area(b);
  });
  std::vector<Piece> top;
  for (const WindowInfo* group : groups) {
    const Box box = FieldBox(*group, list_height);
    HolderOf(top, box).push_back(Piece{box, {}, {}});
  }
  // The radio buttons of one template group make one piece, where the first of them stands.
  std::map<HWND, std::vector<const WindowInfo*>> radio_groups;
  HWND group_start = 0;
  std::vector<const WindowInfo*> singles;
  for (const WindowInfo& info : controls) {
    if ((info.style & platform::kStyleGroup) != 0 || group_start == 0) group_start = info.handle;
    if (info.kind == WindowKind::kRadio) {
      radio_groups[group_start].push_back(&info);
    } else if (TakesInput(info.kind)) {
      singles.push_back(&info);
    }
  }
  for (const WindowInfo* single : singles) {
    const Box box = FieldBox(*single, list_height);
    HolderOf(top, box).push_back(Piece{box, {single->handle}, {}});
  }
  for (auto& [start, radios] : radio_groups) {
    // The buttons that show place the group; hidden ones only where none shows.
    std::vector<Piece> buttons;
    for (const bool shown_only : {true, false}) {
      for (const WindowInfo* radio : radios) {
        if (shown_only && !radio->visible) continue;
        buttons.push_back(Piece{FieldBox(*radio, list_height), {radio->handle}, {}});
      }
      if (!buttons.empty()) break;
    }
    Order(buttons);
    Piece piece{buttons.front().box, {}, {}};
    Flatten(buttons, piece.controls);
    for (const WindowInfo* radio : radios) {
      if (std::find(piece.controls.begin(), piece.controls.end(), radio->handle) == piece.controls.end()) {
        piece.controls.push_back(radio->handle);
      }
    }
    HolderOf(top, piece.box).push_back(std::move(piece));
  }
  Order(top);
  std::vector<HWND> order;
  Flatten(top, order);
  return order;
}

}  // namespace gui
