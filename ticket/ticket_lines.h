// SPDX-License-Identifier: Apache-2.0
// The job ticket's lines: one rule per line, in the order they are written, with the models that
// write it, the option field it reads and how its value is rendered. The ticket builder walks it.
// The words written for values are the option model's (options/option_words.h), so a choice's
// name and the ticket's word for it are one string.
#pragma once

#include <cstdint>
#include <span>

#include "options/job_options.h"
#include "options/model_set.h"
#include "options/option_words.h"

namespace ticket {

using options::AllModelsBut;
using options::Includes;
using options::kAllModels;
using options::Models;
using options::ModelSet;
using options::WordTable;

enum class ValueKind {
  kText,         // the text field, unchanged
  kWords,        // a word from the line's table: the option model's words for the field
  kNumber,       // a signed 16-bit decimal number, after the line's number rule
  kDecimalText,  // the value as a signed decimal number, written as a text line
};

enum class NumberRule {
  kValue,         // the value itself
  kPlusOne,       // the value plus 1
  kPressProfile,  // 0 to 2: the value plus 1; any other: the value plus 998
};

struct TicketLine {
  const char* keyword;
  ModelSet models;
  options::Field field;
  ValueKind kind;
  const WordTable* words = nullptr;
  NumberRule number = NumberRule::kValue;
};

// Every line rule of every model, in emission order.
std::span<const TicketLine> TicketLines();

// The number that a Number line writes for a field value.
int16_t ApplyNumberRule(NumberRule rule, int16_t value);

}  // namespace ticket
