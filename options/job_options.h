// SPDX-License-Identifier: Apache-2.0
// JobOptions: the plug-in's 280-byte option record, byte-exact and little-endian. The host stores
// it as 70 slots of 4 bytes under the keys 4305 upward. Its fields are named after their ticket
// keywords; the field table gives each one's place, width and kind.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace options {

inline constexpr std::size_t kJobOptionsSize = 280;
inline constexpr std::size_t kSlotCount = 70;
inline constexpr uint16_t kFirstSlotKey = 4305;
inline constexpr uint16_t kDefaultsTagKey = 4301;
inline constexpr uint16_t kJobOptionsTag = 12345;
inline constexpr int kModelCount = 11;

struct JobOptions {
  std::array<uint8_t, kJobOptionsSize> bytes{};

  uint32_t Slot(std::size_t index) const;
  void SetSlot(std::size_t index, uint32_t value);
};

// clang-format off
enum class Field {
  JobOptionsTag,
  Bypass, Sorter, OutputBin, Collate, PageOrder, OutputFaceUp, Staple, StaplePosition,
  RotatePages, Imposition, Duplex, DuplexFlag, ProductionMode,
  ColorModel, Screening, CorrectRGB, PressSimulation, RenderingStyle, Gamma, WhitePoint,
  CorrectCMYK, PressProfile, CompositeSpot,
  OriginalType, AutoBlackDetect, Sharpness, Spool, RasterHandling, ImageFileHandling, Seps,
  SaveAsTIFF, SaveAsDPI, Progressives, ControlStrip, DocumentMode, PrintingStyle, QualityMode,
  VariableData, MasterPages, EdgeSmoothing, BlackOverprint, UseKForRGBBlack,
  TrailingEdgeDeletion, InvertImage, MirrorImage, ImageEnhancement,
  DocOwner, Password, DocComment, AccountNumber,
};
// clang-format on

enum class FieldKind { kNumber, kText };

struct FieldInfo {
  Field field;
  const char* name;
  uint16_t offset;
  uint16_t width;  // bytes
  FieldKind kind;
  uint16_t max_chars;  // texts: the most characters a user may give it
};

// Every named field, in record order.
std::span<const FieldInfo> FieldTable();
const FieldInfo& Info(Field field);

// The record's reserved bytes, around and between its fields: 0 in every record that the plug-in
// writes. The Tray block's defaults also clear the two bytes before its first field.
struct ReservedBytes {
  uint16_t first;
  uint16_t last;
  bool cleared_by_tray_defaults;
};
std::span<const ReservedBytes> ReservedByteRanges();

// A 16-bit number field.
uint16_t Word(const JobOptions& record, Field field);
inline int16_t Signed(const JobOptions& record, Field field) { return static_cast<int16_t>(Word(record, field)); }
void SetWord(JobOptions& record, Field field, uint16_t value);

// A text field: up to its NUL, or the whole field when it has none; never past the field's width.
std::string_view Text(const JobOptions& record, Field field);
// Writes the text cut to the field's width less one (never inside a UTF-8 character), terminated
// and zero-padded.
void SetText(JobOptions& record, Field field, std::string_view text);

// The defaults of each block, written into the record only, from the defaults table
// (first_time_defaults.cpp).
void SetTrayDefaults(JobOptions& record, int model);
void SetColorDefaults(JobOptions& record);
void SetExtraDefaults(JobOptions& record, int model);
void SetFileDefaults(JobOptions& record);
void SetInfoDefaults(JobOptions& record);

// The record that the first-time defaults store: all zero, the tag, then every block's defaults.
JobOptions FirstTimeDefaults(int model);

}  // namespace options
