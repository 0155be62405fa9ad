// SPDX-License-Identifier: Apache-2.0
// Sets of copier models (1 to 11), as the option tables and the ticket's lines name them.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace options {

// The copier models of a set: bit m for model m.
using ModelSet = uint16_t;

constexpr ModelSet Models(std::initializer_list<int> models) {
  ModelSet set = 0;
  for (int model : models) set = static_cast<ModelSet>(set | 1u << model);
  return set;
}
inline constexpr ModelSet kAllModels = Models({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
constexpr ModelSet AllModelsBut(std::initializer_list<int> models) {
  return static_cast<ModelSet>(kAllModels & ~Models(models));
}
constexpr bool Includes(ModelSet set, int model) { return model >= 1 && model <= 11 && (set >> model & 1u); }

}  // namespace options
