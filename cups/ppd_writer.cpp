#include "cups/ppd_writer.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string_view>

#include "cups/ppd_constraints.h"
#include "cups/ppd_keywords.h"
#include "host/printer_description.h"
#include "host/printer_keywords.h"
#include "options/option_model.h"

namespace tarken::cups {
namespace {

constexpr const char* kFilterName = "tarken-cups-filter";
constexpr const char* kInstalledFilterFolder = TARKEN_INSTALLED_FILTER_FOLDER;
constexpr const char* kManufacturer = "Tarken";
constexpr int kOrderDependency = 50;

// The paper sizes are the host's, which keeps them among the description's keywords.
using host::kPaperSizes;
using host::PaperSize;
constexpr const char* kDefaultPaperSize = kPaperSizes[0].name;
// The copier does not print to the sheet's edges.
constexpr int kMargin = 12;

// The groups in the order of the sheet's pages; the ticket's options that no page of the model
// shows (all of them on the models whose pages are missing) come last, as "Other".
constexpr options::Page kGroups[] = {options::Page::kFile, options::Page::kColor, options::Page::kExtras,
                                     options::Page::kTray, options::Page::kInfo, options::Page::kNone};
constexpr const char* kOtherGroup = "Other";

const char* GroupName(options::Page page) { return page == options::Page::kNone ? kOtherGroup : options::PageName(page); }

// A field whose first-time default is none of its choices stays out: a description must mark a
// choice as its default, and marking any would change the record of every job.
bool IsChoiceOption(const options::Option& option) { return host::IsDescriptionChoice(option); }

bool IsTextOption(const options::Option& option) {
  return option.kind == options::OptionKind::kText && option.field != options::Field::Password;
}

void WriteHeader(std::ostream& out, const host::PrinterDescription& description, const std::string& filter) {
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
      << "*cupsModelNumber: " << description.model << "\n"
      << "*cupsManualCopies: True\n"
      << "*cupsFilter2: \"application/postscript application/vnd.cups-postscript 0 " << filter << "\"\n";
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
    out << "*PaperDimension " << size.name << "/" << size.name << ": \"" << size.width << " " << size.height
        << "\"\n";
  }
}

void OpenOption(std::ostream& out, const options::Option& option) {
  out << "*OpenUI *" << option.name << "/" << option.label << ": PickOne\n"
      << "*OrderDependency: " << kOrderDependency << " AnySetup *" << option.name << "\n";
}

void WriteChoiceOption(std::ostream& out, const options::Option& option) {
  OpenOption(out, option);
  out << "*Default" << option.name << ": "
      << DescriptionChoiceKeyword(option, *option.ChoiceOf(option.default_number)) << "\n";
  for (const options::Choice& choice : option.choices) {
    out << "*" << option.name << " " << DescriptionChoiceKeyword(option, choice) << "/" << choice.label << ": \"\"\n";
  }
  out << "*CloseUI: *" << option.name << "\n";
}

void WriteTextOption(std::ostream& out, const options::Option& option) {
  OpenOption(out, option);
  out << "*Default" << option.name << ": " << kNoTextChoice << "\n"
      << "*" << option.name << " " << kNoTextChoice << "/" << kNoTextChoice << ": \"\"\n"
      << "*CloseUI: *" << option.name << "\n"
      << "*Custom" << option.name << " True/Custom: \"\"\n"
      << "*ParamCustom" << option.name << " Text/Text: 1 string 0 " << option.text_bytes << "\n";
}

}  // namespace

std::string PrinterDescriptionText(int model, const std::string& filter) {
  const host::PrinterDescription* description = host::FindModelDescription(model);
  const options::OptionModel option_model(model);
  std::ostringstream out;
  WriteHeader(out, *description, filter);
  WritePaperSizes(out);
  for (const options::Page page : kGroups) {
    bool opened = false;
    for (const options::Option& option : option_model.options()) {
      if (option.page != page || !(IsChoiceOption(option) || IsTextOption(option))) continue;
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

std::string InstalledFilterPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kFilterName;
  const std::filesystem::path folder = program.parent_path();
  for (const std::filesystem::path& candidate : {folder / kFilterName, folder / kInstalledFilterFolder / kFilterName}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
  }
  return kFilterName;
}

}  // namespace tarken::cups
