// The job ticket's lines: one rule per line, in the order they are written, with the models that
// write it, the option field it reads and how its value is rendered. The ticket builder walks it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "options/job_options.h"

namespace ticket {

// The copier models on which a line is written: bit m for model m.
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

struct WordEntry {
  int value;
  const char* word;
};

// A field's values and the words written for them; `otherwise` for every value not listed.
struct WordTable {
  std::span<const WordEntry> entries;
  const char* otherwise;

  const char* WordFor(int value) const;
};

enum class ValueKind {
  Text,         // the text field, unchanged
  Words,        // a word from the line's table
  OnOff,        // nonzero "on", 0 "off"
  Number,       // a signed 16-bit decimal number, after the line's number rule
  DecimalText,  // the value as a signed decimal number, written as a text line
};

enum class NumberRule {
  Value,         // the value itself
  PlusOne,       // the value plus 1
  PressProfile,  // 0 to 2: the value plus 1; any other: the value plus 998
};

struct TicketLine {
  const char* keyword;
  ModelSet models;
  options::Field field;
  ValueKind kind;
  const WordTable* words = nullptr;
  NumberRule number = NumberRule::Value;
};

// Every line rule of every model, in emission order.
std::span<const TicketLine> TicketLines();

// The number that a Number line writes for a field value.
int16_t ApplyNumberRule(NumberRule rule, int16_t value);

}  // namespace ticket
