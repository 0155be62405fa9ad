// SPDX-License-Identifier: Apache-2.0
#include "cups/ppd_writer.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "cups/ppd_constraints.h"
#include "cups/ppd_keywords.h"
#include "host/printer_description.h"
#include "host/printer_keywords.h"
#include "options/option_model.h"
#include "options/standard_attributes.h"

namespace tarken::cups {
namespace {

// By name: the print service finds it in its own filter folder, so one description serves any
// installation.
constexpr const char* kFilterName = "tarken-cups-filter";
constexpr int kPdfFilterCost = 99;
constexpr const char* kManufacturer = "Tarken";
constexpr int kOrderDependency = 50;
constexpr std::string_view kFinishingsAttribute = "finishings";

// The paper sizes are the host's, which keeps them among the description's keywords.
using host::kPaperSizes;
using host::PaperSize;
constexpr const char* kDefaultPaperSize = kPaperSizes[0].name;
// The copier does not print to the sheet's edges.
constexpr int kMargin = 12;

// The groups in the order of the sheet's pages; the ticket's options that no page of the model
// shows (all of them on the models whose pages are missing) come last, as "Other".
constexpr options::Page kGroups[] = {options::Page::kFile, options::Page::kColor, options::Page::kExtras,
                                     options::Page::kTray, options::Page::kInfo,  options::Page::kNone};
constexpr const char* kOtherGroup = "Other";

const char* GroupName(options::Page page) {
  return page == options::Page::kNone ? kOtherGroup : options::PageName(page);
}

bool IsTextOption(const options::Option& option) {
  return option.kind == options::OptionKind::kText && option.field != options::Field::Password;
}

void WriteHeader(std::ostream& out, const host::PrinterDescription& description) {
  const std::string name = description.model_name;
  out << "*PPD-Adobe: \"4.3\"\n"
         "*FormatVersion: \"4.3\"\n"
         "*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n"
      << "*PCFileName: \"TARKEN" << description.model << ".PPD\"\n"
      << "*Manufacturer: \"" << kManufacturer << "\"\n"
      << "*Product: \"(" << name << ")\"\n"
      << "*ModelName: \"" << name << "\"\n"
      << "*ShortNickName: \"" << name << "\"\n"
      << "*NickName: \"" << name << ", tarken\"\n"
      << "*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n"
         "*ColorDevice: True\n"
         "*DefaultColorSpace: CMYK\n"
         "*FileSystem: False\n"
         "*Throughput: \"1\"\n"
         "*LandscapeOrientation: Plus90\n"
         "*TTRasterizer: Type42\n"
      << "*cupsVersion: 2.4\n"
      << "*cupsModelNumber: " << description.model
      << "\n"
      // The copier makes the copies: the job's ticket asks it to collate and staple each set
      // (Collate, StaplePosition), which it can only do when it gets one set and the number of
      // copies, not the pages of every copy one after the other. So the chain makes no copies:
      // pstops and pdftops write one copy and ask the device for the rest in the PostScript
      // (/NumCopies, #copies), and the filter after them makes none either. With copies made by
      // the chain, two stapled copies came out as one stack of pages 1,1,2,2,3,3 under one staple,
      // and a second copy of some documents (ps2write's, images) broke.
      << "*cupsManualCopies: False\n"
      // What CUPS's converters produce: PostScript after pstops, and PDF after pdftopdf (PDF, and
      // the text and images that the chain turns into PDF), which the filter turns into PostScript
      // with the service's own pdftops, telling it the job's colour (filter_document.h). The PDF
      // way costs just less than pdftopdf, pdftops and the filter (66 + 100), so that PDF takes
      // it, and more than nothing, so that PostScript keeps to pstops (66) rather than becoming
      // PDF first (gstopdf, 0, then pdftopdf).
      << "*cupsFilter2: \"application/vnd.cups-postscript application/vnd.cups-postscript 0 " << kFilterName << "\"\n"
      << "*cupsFilter2: \"application/vnd.cups-pdf application/vnd.cups-postscript " << kPdfFilterCost << " "
      << kFilterName << "\"\n";
}

void WritePaperSizes(std::ostream& out) {
  for (const char* keyword : {"PageSize", "PageRegion"}) {
    out << "*OpenUI *" << keyword << ": PickOne\n"
        << "*OrderDependency: 10 AnySetup *" << keyword << "\n"
        << "*Default" << keyword << ": " << kDefaultPaperSize << "\n";
    for (const PaperSize& size : kPaperSizes) {
      out << "*" << keyword << " " << size.name << "/" << size.name << ": \"<</PageSize[" << size.width << " "
          << size.height << "]/ImagingBBox null>>setpagedevice\"\n";
    }
    out << "*CloseUI: *" << keyword << "\n";
  }
  out << "*DefaultImageableArea: " << kDefaultPaperSize << "\n";
  for (const PaperSize& size : kPaperSizes) {
    out << "*ImageableArea " << size.name << "/" << size.name << ": \"" << kMargin << " " << kMargin << " "
        << size.width - kMargin << " " << size.height - kMargin << "\"\n";
  }
  out << "*DefaultPaperDimension: " << kDefaultPaperSize << "\n";
  for (const PaperSize& size : kPaperSizes) {
    out << "*PaperDimension " << size.name << "/" << size.name << ": \"" << size.width << " " << size.height << "\"\n";
  }
}

// A field whose choices are the standard keywords False and True is the description's Boolean.
bool IsBoolean(const options::Option& option) {
  return std::all_of(option.choices.begin(), option.choices.end(),
                     [](const options::Choice& choice) { return choice.name == "True" || choice.name == "False"; });
}

void OpenOption(std::ostream& out, const options::Option& option, const char* type) {
  const std::string_view keyword = option.keyword;
  out << "*OpenUI *" << keyword << "/" << option.label << ": " << type << "\n"
      << "*OrderDependency: " << kOrderDependency << " AnySetup *" << keyword << "\n";
}

void WriteChoiceOption(std::ostream& out, const options::Option& option) {
  const std::string_view keyword = option.keyword;
  OpenOption(out, option, IsBoolean(option) ? "Boolean" : "PickOne");
  out << "*Default" << keyword << ": " << option.ChoiceOf(option.default_number)->name << "\n";
  for (const options::Choice& choice : option.choices) {
    out << "*" << keyword << " " << choice.name << "/" << choice.label << ": \"\"\n";
  }
  out << "*CloseUI: *" << keyword << "\n";
}

void WriteTextOption(std::ostream& out, const options::Option& option) {
  OpenOption(out, option, "PickOne");
  out << "*Default" << option.name << ": " << kNoTextChoice << "\n"
      << "*" << option.name << " " << kNoTextChoice << "/" << kNoTextChoice << ": \"\"\n"
      << "*CloseUI: *" << option.name << "\n"
      << "*Custom" << option.name << " True/Custom: \"\"\n"
      << "*ParamCustom" << option.name << " Text/Text: 1 string 0 " << option.text_bytes << "\n";
}

// The IPP finishings values of the model, each on the staple choice it sets
// (options/standard_attributes.h). The value that the print service sends with every job that
// asks for no finishing is left out: mapped, it would undo the staple that a queue's default marks.
void WriteFinishings(std::ostream& out, const options::OptionModel& option_model) {
  const options::StandardAttribute& finishings = *options::FindStandardAttribute(kFinishingsAttribute);
  for (const options::ModelValue& value : options::ValuesOn(option_model, finishings)) {
    if (value.service_default) continue;
    const options::Option& option = *value.setting.option;
    out << "*cupsIPPFinishings " << value.number << "/" << value.keyword << ": \"*" << option.keyword << " "
        << option.ChoiceOf(value.setting.value)->name << "\"\n";
  }
}

}  // namespace

std::string PrinterDescriptionText(int model) {
  const host::PrinterDescription* description = host::FindModelDescription(model);
  const options::OptionModel option_model(model);
  std::ostringstream out;
  WriteHeader(out, *description);
  WriteFinishings(out, option_model);
  WritePaperSizes(out);
  for (const options::Page page : kGroups) {
    bool opened = false;
    for (const options::Option& option : option_model.options()) {
      if (option.page != page || !(options::IsDescribedChoice(option) || IsTextOption(option))) continue;
      if (!opened) out << "*OpenGroup: " << GroupName(page) << "/" << GroupName(page) << "\n";
      opened = true;
      if (IsTextOption(option)) {
        WriteTextOption(out, option);
      } else {
        WriteChoiceOption(out, option);
      }
    }
    if (opened) out << "*CloseGroup: " << GroupName(page) << "\n";
  }
  WriteOptionConstraints(out, option_model);
  return out.str();
}

}  // namespace tarken::cups
