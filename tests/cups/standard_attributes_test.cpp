// SPDX-License-Identifier: Apache-2.0
// The one table of the standard job attributes, walked over the eleven models against each front
// end that reads it: tarken print's -o, the print service's filter, the printer description, as
// libcups (the print service and its filters) maps the attributes onto it, and the printer
// application's IPP attributes.
#include "options/standard_attributes.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cups/filter_job.h"
#include "cups/ppd_writer.h"
#include "options/option_model.h"
#include "tests/support/run_program.h"
#if TARKEN_WITH_PRINTER_APP
#include "printer_app/ipp_options.h"
#endif

// The marking functions belong to libcups's PPD interface, which it marks deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// libcups 2.4.2 keeps, and never frees, parts of the cache that cupsMarkOptions makes for each
// description it marks; the leak checker of the sanitizer build is told so, and of nothing else.
// libcups keeps no frame pointers, so the stacks of allocations are unwound in full to reach the
// cache's maker.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:_ppdCacheCreateWithPPD\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

namespace {

using options::AttributeKind;
using options::ModelValue;
using options::OptionModel;
using options::StandardAttribute;
using test_support::ProgramResult;

// One value of an attribute to try on a model, and what the table says it sets there.
struct Probe {
  const StandardAttribute* attribute;
  std::string value;
  std::optional<ModelValue> setting;               // none: the model has no setting for it
  const options::AttributeValue* known = nullptr;  // a value that IPP fixes, which the table holds

  std::string Option() const { return std::string(attribute->name) + "=" + value; }
};

// Every value of every attribute that sets a field: IPP's fixed values (finishings also by number),
// and every model's choices of a choice attribute, on every model, and one that no model has.
std::vector<Probe> ProbesOn(const OptionModel& option_model) {
  std::vector<Probe> probes;
  for (const StandardAttribute& attribute : options::StandardAttributes()) {
    std::vector<std::string> values;
    if (attribute.kind == AttributeKind::kFixedValues) {
      for (const options::AttributeValue& value : attribute.values) {
        values.push_back(value.keyword);
        if (value.number != 0) values.push_back(std::to_string(value.number));
      }
    } else if (attribute.kind == AttributeKind::kModelChoices) {
      std::set<std::string> every_model;
      for (int model = 1; model <= options::kModelCount; ++model) {
        for (const ModelValue& value : options::ValuesOn(OptionModel(model), attribute))
          every_model.insert(value.keyword);
      }
      values.assign(every_model.begin(), every_model.end());
      values.push_back("no-such-value");
    }
    for (const std::string& value : values) {
      probes.push_back({&attribute, value, options::FindValueOn(option_model, attribute, value),
                        options::FindAttributeValue(attribute, value)});
    }
  }
  return probes;
}

struct PpdCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

TEST(StandardAttributes, TheFilterSetsWhatTheTableSaysOnEveryModel) {
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    for (const Probe& probe : ProbesOn(option_model)) {
      SCOPED_TRACE("model " + std::to_string(model) + " " + probe.Option());
      if (!probe.setting && probe.known != nullptr) {
        EXPECT_THROW(tarken::cups::SortJobChoices(model, {}, probe.Option(), "ann"), tarken::cups::FilterError);
        continue;
      }
      const tarken::cups::JobChoices choices = tarken::cups::SortJobChoices(model, {}, probe.Option(), "ann");
      const bool sets = probe.setting && !probe.setting->service_default;
      EXPECT_EQ(choices.standard,
                sets ? std::vector<std::string>{probe.setting->setting.Assignment()} : std::vector<std::string>{});
      EXPECT_EQ(choices.own, std::vector<std::string>{});
    }
  }
}

// What the print service maps a job's attribute onto is the description's choice that the table
// gives: libcups marks it from the keyword of the attribute (sides onto Duplex, collate and
// multiple-document-handling onto Collate, output-bin onto OutputBin) or from *cupsIPPFinishings.
// It maps print-color-mode=monochrome (onto the Gray choice) and no other colour mode, finishings
// by their numbers (as the print service passes them), and media-type onto nothing of ours: the
// rest the filter sets, from the same table.
TEST(StandardAttributes, ThePrinterDescriptionMapsEachValueOntoTheTablesChoice) {
  test_support::TemporaryFolder folder;
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    const std::string path = folder.path() + "/model" + std::to_string(model) + ".ppd";
    std::ofstream(path) << tarken::cups::PrinterDescriptionText(model);
    const std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(path.c_str()));
    ASSERT_NE(ppd, nullptr);
    for (const Probe& probe : ProbesOn(option_model)) {
      SCOPED_TRACE("model " + std::to_string(model) + " " + probe.Option());
      if (!probe.setting || probe.setting->service_default) continue;
      const std::string name = probe.attribute->name;
      if (name == "media-type" || (name == "print-color-mode" && probe.value != "monochrome") ||
          (name == "finishings" && probe.value != std::to_string(probe.setting->number))) {
        continue;
      }
      const options::Option& option = *probe.setting->setting.option;
      const std::string keyword(option.keyword);
      const std::string wanted = option.ChoiceOf(probe.setting->setting.value)->name;
      // Another choice marked first, so that the mapping shows.
      ppdMarkDefaults(ppd.get());
      for (const options::Choice& other : option.choices) {
        if (other.name != wanted) ppdMarkOption(ppd.get(), keyword.c_str(), other.name.c_str());
      }
      cups_option_t* job = nullptr;
      const int count = cupsAddOption(probe.attribute->name, probe.value.c_str(), 0, &job);
      cupsMarkOptions(ppd.get(), count, job);
      cupsFreeOptions(count, job);
      const ppd_choice_t* marked = ppdFindMarkedChoice(ppd.get(), keyword.c_str());
      ASSERT_NE(marked, nullptr) << keyword;
      EXPECT_EQ(std::string(marked->choice), wanted) << keyword;
    }
    // The value that the print service sends with every job asks for no mapping of its own.
    EXPECT_EQ(tarken::cups::PrinterDescriptionText(model).find("*cupsIPPFinishings 3/"), std::string::npos);
  }
}

#if TARKEN_WITH_PRINTER_APP
// The printer application offers each attribute with the table's values on the model, and a job's
// value sets what the table says; a value that the model cannot carry out aborts the job with the
// reason, and one that sets nothing (an unknown one, finishings none) leaves the record as it is.
TEST(StandardAttributes, ThePrinterApplicationSetsWhatTheTableSaysOnEveryModel) {
  using tarken::printer_app::IppChoices;
  for (int model = 1; model <= options::kModelCount; ++model) {
    const OptionModel option_model(model);
    const tarken::printer_app::IppOptions ipp(model);
    for (const StandardAttribute& attribute : options::StandardAttributes()) {
      SCOPED_TRACE("model " + std::to_string(model) + " " + attribute.name);
      std::vector<std::string> table, offered;
      for (const ModelValue& value : options::ValuesOn(option_model, attribute)) table.push_back(value.keyword);
      if (const tarken::printer_app::ModelAttribute* found = ipp.FindStandard(attribute.name)) {
        for (const ModelValue& value : found->values) offered.push_back(value.keyword);
      }
      EXPECT_EQ(offered, table);
    }
    std::vector<std::string> notices;
    const options::JobOptions plain = ipp.JobRecord({}, {}, {}, "ann", notices);
    for (const Probe& probe : ProbesOn(option_model)) {
      SCOPED_TRACE("model " + std::to_string(model) + " " + probe.Option());
      const IppChoices job = {{}, {{probe.attribute->name, probe.value}}};
      if (!probe.setting && probe.known != nullptr) {
        try {
          ipp.JobRecord({}, {}, job, "ann", notices);
          ADD_FAILURE() << "the job was taken";
        } catch (const options::OptionError& error) {
          EXPECT_NE(std::string(error.what()).find(options::LackingOn(option_model, *probe.attribute, *probe.known)),
                    std::string::npos)
              << error.what();
        }
        continue;
      }
      const options::JobOptions record = ipp.JobRecord({}, {}, job, "ann", notices);
      if (!probe.setting || probe.setting->service_default) {
        EXPECT_EQ(record.bytes, plain.bytes);
        continue;
      }
      const options::AttributeSetting& setting = probe.setting->setting;
      EXPECT_EQ(options::Word(record, setting.option->field), setting.value);
    }
  }
}
#endif

// tarken print -o NAME=VALUE prints what -o of the field it sets prints, or is refused with the
// reason when the model has no setting for the value.
TEST(StandardAttributes, PrintsOptionsSetWhatTheTableSaysOnEveryModel) {
  test_support::TemporaryFolder folder;
  const std::string store = folder.path() + "/settings.db";
  const std::string document = folder.path() + "/page.ps";
  std::ofstream(document) << "%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\nshowpage\n";
  const auto print = [&](int model, const std::string& option) {
    return std::make_unique<test_support::BackgroundProgram>(
        test_support::TarkenPath(), std::vector<std::string>{"--store", store, "-d", "M" + std::to_string(model),
                                                             "print", "--output", "-", "-o", option, document});
  };
  for (int model = 1; model <= options::kModelCount; ++model) {
    ASSERT_EQ(test_support::RunProgram(
                  test_support::TarkenPath(),
                  {"--store", store, "printers", "add", "M" + std::to_string(model), "--model", std::to_string(model)})
                  .exit_code,
              0);
    const OptionModel option_model(model);
    std::vector<Probe> probes;
    for (const Probe& probe : ProbesOn(option_model)) {
      // One value the model lacks of each choice attribute is enough on the command line.
      if (probe.attribute->kind == AttributeKind::kModelChoices && !probe.setting && probe.value != "no-such-value") {
        continue;
      }
      probes.push_back(probe);
    }
    std::vector<std::unique_ptr<test_support::BackgroundProgram>> runs, fields;
    for (const Probe& probe : probes) {
      runs.push_back(print(model, probe.Option()));
      fields.push_back(probe.setting ? print(model, probe.setting->setting.Assignment()) : nullptr);
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
      SCOPED_TRACE("model " + std::to_string(model) + " -o " + probes[i].Option());
      const ProgramResult printed = runs[i]->Wait();
      if (!probes[i].setting) {
        EXPECT_EQ(printed.exit_code, 2);
        EXPECT_EQ(printed.err.rfind("tarken: -o " + probes[i].Option() + ": copier model " + std::to_string(model), 0),
                  0u)
            << printed.err;
        EXPECT_EQ(printed.out, "");
        continue;
      }
      const ProgramResult field = fields[i]->Wait();
      ASSERT_EQ(field.exit_code, 0) << field.err;
      EXPECT_EQ(printed.exit_code, 0) << printed.err;
      EXPECT_EQ(printed.out, field.out);
    }
  }
}

}  // namespace
