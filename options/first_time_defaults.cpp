// SPDX-License-Identifier: Apache-2.0
// The first-time defaults as tables: each field's default in its block, with a value per group of
// models where the models differ, and the reserved bytes that a block clears. Each block's
// Set...Defaults writes its rows, as a page's Defaults button does.
#include <algorithm>

#include "options/job_options.h"
#include "options/model_set.h"

namespace options {
namespace {

// The blocks of the record whose defaults a page restores; the Extra block's include the File block's.
enum class Block { kTray, kColor, kFile, kExtra, kInfo };

struct FieldDefault {
  Field field;
  Block block;
  ModelSet models;  // the models with this default; on the others the field keeps its value
  uint16_t number = 0;
  const char* text = nullptr;  // text fields
};

constexpr ModelSet kAll = kAllModels;
// Templates 103, 118 and 124 deliver face down unless Face Up is checked.
constexpr ModelSet kFaceDownModels = Models({2, 9, 10, 11});
// Model 10 alone has defaults for its image fields.
constexpr ModelSet kImageDefaultModels = Models({10});

using F = Field;
using B = Block;

constexpr FieldDefault kDefaults[] = {
    {F::Bypass, B::kTray, kAll, 0},
    {F::Sorter, B::kTray, kAll, 0},
    {F::OutputBin, B::kTray, kAll, 0},
    {F::Collate, B::kTray, kAll, 0},
    {F::PageOrder, B::kTray, kAll, 0},
    {F::OutputFaceUp, B::kTray, static_cast<ModelSet>(kAll & ~kFaceDownModels), 1},
    {F::OutputFaceUp, B::kTray, kFaceDownModels, 0},
    {F::Staple, B::kTray, kAll, 0},
    {F::StaplePosition, B::kTray, kAll, 0},
    {F::RotatePages, B::kTray, kAll, 0},
    {F::Imposition, B::kTray, kAll, 0},
    {F::Duplex, B::kTray, kAll, 0},
    {F::DuplexFlag, B::kTray, kAll, 0},
    {F::ProductionMode, B::kTray, kAll, 0},

    {F::ColorModel, B::kColor, kAll, 1},
    {F::Screening, B::kColor, kAll, 0},
    {F::CorrectRGB, B::kColor, kAll, 1},
    {F::PressSimulation, B::kColor, kAll, 0},
    {F::RenderingStyle, B::kColor, kAll, 1},
    {F::Gamma, B::kColor, kAll, 3},
    {F::WhitePoint, B::kColor, kAll, 2},
    {F::CorrectCMYK, B::kColor, kAll, 0},
    {F::PressProfile, B::kColor, kAll, 0},
    {F::CompositeSpot, B::kColor, kAll, 1},

    {F::OriginalType, B::kExtra, kAll, 0},
    {F::AutoBlackDetect, B::kExtra, kAll, 1},
    {F::Sharpness, B::kExtra, kAll, 3},
    {F::Spool, B::kFile, kAll, 0},
    {F::RasterHandling, B::kFile, kAll, 2},
    {F::ImageFileHandling, B::kFile, kAll, 2},
    {F::Seps, B::kExtra, kAll, 0},
    {F::SaveAsTIFF, B::kExtra, kAll, 0},
    {F::SaveAsDPI, B::kExtra, kAll, 0},
    {F::Progressives, B::kExtra, kAll, 0},
    {F::ControlStrip, B::kExtra, kAll, 0},
    {F::DocumentMode, B::kExtra, kAll, 0},
    {F::PrintingStyle, B::kExtra, kAll, 0},
    {F::QualityMode, B::kExtra, kAll, 1},
    {F::VariableData, B::kExtra, kAll, 0},
    {F::MasterPages, B::kExtra, kAll, 0, "0"},
    {F::EdgeSmoothing, B::kExtra, kAll, 0},
    {F::BlackOverprint, B::kExtra, kAll, 1},
    {F::UseKForRGBBlack, B::kExtra, kAll, 1},
    {F::TrailingEdgeDeletion, B::kExtra, kAll, 0},
    {F::InvertImage, B::kExtra, kImageDefaultModels, 0},
    {F::MirrorImage, B::kExtra, kImageDefaultModels, 0},
    {F::ImageEnhancement, B::kExtra, kImageDefaultModels, 1},

    {F::DocOwner, B::kInfo, kAll, 0, ""},
    {F::Password, B::kInfo, kAll, 0, ""},
    {F::DocComment, B::kInfo, kAll, 0, ""},
    {F::AccountNumber, B::kInfo, kAll, 0, ""},
};

// No field has two defaults on one model, and the blocks that restore their defaults without a
// model give every model the same.
constexpr bool DefaultsAreUnique() {
  for (std::size_t i = 0; i < std::size(kDefaults); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (kDefaults[i].field == kDefaults[j].field && (kDefaults[i].models & kDefaults[j].models) != 0) return false;
    }
  }
  for (const FieldDefault& row : kDefaults) {
    if ((row.block == Block::kColor || row.block == Block::kFile || row.block == Block::kInfo) && row.models != kAll) {
      return false;
    }
  }
  return true;
}
static_assert(DefaultsAreUnique());

// The blocks without a model pass 0, which only rows of every model match.
void SetDefaults(JobOptions& record, Block block, int model) {
  for (const FieldDefault& row : kDefaults) {
    if (row.block != block || !(row.models == kAll || Includes(row.models, model))) continue;
    if (Info(row.field).kind == FieldKind::kText) {
      SetText(record, row.field, row.text);
    } else {
      SetWord(record, row.field, row.number);
    }
  }
}

}  // namespace

void SetTrayDefaults(JobOptions& record, int model) {
  for (const ReservedBytes& range : ReservedByteRanges()) {
    if (range.cleared_by_tray_defaults) {
      std::fill(record.bytes.begin() + range.first, record.bytes.begin() + range.last + 1, 0);
    }
  }
  SetDefaults(record, Block::kTray, model);
}

void SetColorDefaults(JobOptions& record) { SetDefaults(record, Block::kColor, 0); }

void SetFileDefaults(JobOptions& record) { SetDefaults(record, Block::kFile, 0); }

void SetExtraDefaults(JobOptions& record, int model) {
  SetFileDefaults(record);
  SetDefaults(record, Block::kExtra, model);
}

void SetInfoDefaults(JobOptions& record) { SetDefaults(record, Block::kInfo, 0); }

JobOptions FirstTimeDefaults(int model) {
  JobOptions record;
  SetWord(record, Field::JobOptionsTag, kJobOptionsTag);
  SetTrayDefaults(record, model);
  SetColorDefaults(record);
  SetExtraDefaults(record, model);
  SetInfoDefaults(record);
  return record;
}

}  // namespace options
