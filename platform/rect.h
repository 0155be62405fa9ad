// SPDX-License-Identifier: Apache-2.0
// A rectangle in pixels: left and top inside, right and bottom just outside.
#pragma once

struct RECT {
  int left;
  int top;
  int right;
  int bottom;

  bool operator==(const RECT&) const = default;
};
