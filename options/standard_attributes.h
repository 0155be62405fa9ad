// SPDX-License-Identifier: Apache-2.0
// The standard job attributes of IPP and of the print service (sides, print-color-mode,
// finishings, output-bin, media-type, multiple-document-handling, collate, copies, ...) and what
// each of their values sets in the option record on each copier model, or that the model has no
// field for it: one table, beside the option tables, that every front end reads (tarken print's
// -o, the print service's filter, the printer description writer, and the printer application for
// its defaults and its supported values).
//
// An attribute is of one of three kinds:
//   - kFixedValues: its values are IPP's keywords (finishings' also its enum numbers), each of which
//     sets one value of a field. A value names the fields that may carry it, in order; on a model,
//     the first of them that the model has as a choice or flag with that value carries it
//     (`sides=two-sided-long-edge` sets Duplex on models with three duplex choices and the on/off
//     DuplexFlag on the others). A model with none of them has no setting for the value.
//   - kModelChoices: its values are the choices of one field, named in IPP's style from the choices'
//     names ("MailboxBin1" is mailbox-bin-1), as the print service names a description's choices;
//     a model whose field has no choices has none of them.
//   - kPrintService: carried out by the print service and the device (copies, media, page-ranges,
//     number-up): no model's record has a field for it.
//
// Some attributes are mapped by the print service onto an option of the printer description by
// its keyword (sides onto Duplex, collate onto Collate, print-color-mode onto ColorModel,
// output-bin onto OutputBin): the field that such an attribute sets is described under that
// keyword, with the standard choice names of the option tables (DuplexNoTumble, True, Gray).
//
// What a job asks for in both words: a job's own option of a field (ColorModel=CMYK) is more
// explicit than a standard attribute of the field (print-color-mode=monochrome, which the print
// service also sends from the queue's defaults), and wins; and where a rule forces a field and its
// page disables it, a standard attribute's value of that field gives way to the rule (a staple
// position keeps Collate on whatever `collate=` or a dialog's check box says), as the page would.
//
// Stateless: the tables are constant.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/job_options.h"
#include "options/option_model.h"

namespace options {

enum class AttributeKind { kFixedValues, kModelChoices, kPrintService };

// A field and the value of it that an attribute's value sets.
struct AttributeTarget {
  Field field;
  uint16_t value;
};

struct AttributeValue {
  const char* keyword;  // "two-sided-long-edge", "staple"
  int number;           // finishings: IPP's enum value (4 for staple); 0 for the others
  std::span<const AttributeTarget> targets;
  // Why a model that has none of the targets lacks the value, after "copier model N"; null for
  // "has no setting for it".
  const char* lacking = nullptr;
  // The print service sends it with every job that asks for nothing of the attribute (finishings
  // none): it never undoes what a queue's defaults or a job's own options chose.
  bool service_default = false;
};

struct StandardAttribute {
  const char* name;  // "sides"
  AttributeKind kind;
  std::span<const AttributeValue> values;  // kFixedValues
  Field field = Field::JobOptionsTag;      // kModelChoices: the field whose choices are its values
  // The printer description's keyword that the print service maps the attribute onto; null when
  // it maps it onto none.
  const char* description_keyword = nullptr;
  // Its value may be a comma-separated list of values (finishings).
  bool takes_list = false;
};

// What one value sets on one model.
struct AttributeSetting {
  const Option* option;
  uint16_t value;

  std::string Assignment() const;  // "Duplex=1"
};

// One value of an attribute as a model takes it.
struct ModelValue {
  std::string keyword;  // the IPP keyword
  int number;           // finishings: the enum value; else 0
  AttributeSetting setting;
  bool service_default;
};

// Every attribute, in a fixed order.
std::span<const StandardAttribute> StandardAttributes();

// The attribute of that name (IPP's names, lower case); null for none.
const StandardAttribute* FindStandardAttribute(std::string_view name);

// The attribute that the print service maps onto the description's option of that keyword, in any
// case ("Collate" for collate, which a print dialog's check box sends as noCollate); null for none.
const StandardAttribute* FindAttributeOfDescriptionKeyword(std::string_view keyword);

// The values of the attribute that the model takes, each with what it sets, in the table's order
// (kModelChoices: the field's choices in order); none for kPrintService.
std::vector<ModelValue> ValuesOn(const OptionModel& option_model, const StandardAttribute& attribute);

// The attribute's value of that keyword in any case, or of that number where its values have
// numbers (kFixedValues); null for none.
const AttributeValue* FindAttributeValue(const StandardAttribute& attribute, std::string_view value);

// The model's value of the attribute by its keyword in any case, or by its number where it has one; null when
// the attribute has no such value or the model has no setting for it.
std::optional<ModelValue> FindValueOn(const OptionModel& option_model, const StandardAttribute& attribute,
                                      std::string_view value);

// Why the model has no setting for the attribute's value: "copier model N ...".
std::string LackingOn(const OptionModel& option_model, const StandardAttribute& attribute, const AttributeValue& value);

// The printer description's keyword of a field that a standard attribute sets, where the print
// service maps that attribute onto a description option ("Duplex" for DuplexFlag, which sides
// sets); nothing for any other field. The option model names a described choice by it
// (Option::keyword).
std::optional<std::string_view> AttributeKeywordOf(Field field);

// A name in IPP's style, as the print service names a description's choices: lower case, words
// and numbers joined by "-" ("UseKForRGBBlack" is use-k-for-rgb-black, "MailboxBin10"
// mailbox-bin-10).
std::string IppStyleName(std::string_view name);

// Applies a job's choices to the record: the standard attributes' settings (`standard`, as
// `Field=Value` assignments that ValuesOn gave), then the job's own options (`own`, checked
// `Field=Value`), with the option rules: the job's own options are settled or refused as
// ApplyAssignmentsWithConstraints settles them, a standard attribute's choice of a field that a rule
// forces and disables gives way to the rule (with a notice), and its other choices count as the
// job's. Returns
// the notices; throws OptionError naming every bad assignment or refused combination, and the
// record is then untouched. The record is checked against the rules as a whole afterwards by the
// caller (RequireConstraintsHeld).
std::vector<std::string> ApplyJobChoices(const OptionModel& option_model, JobOptions& record,
                                         std::span<const std::string> standard, std::span<const std::string> own);

}  // namespace options
