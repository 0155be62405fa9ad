// SPDX-License-Identifier: Apache-2.0
#include "options/job_options.h"

#include <cstring>

#include "platform/utf8_text.h"

namespace options {
namespace {

// Gives every named option a fixed place in a byte record and moves numbers, texts and 4-byte
// slots in and out of it. The field table is the one source of the layout: Info picks a row by the
// enum's value, and the word and text functions take their offset from that row. Compile-time
// checks tie the table to the enum and to the record's size, so a layout mistake they cover stops
// the build. The accessors do not test a field's kind, so callers must use the word functions on
// number fields and the text functions on text fields.
constexpr FieldInfo Number(Field field, const char* name, uint16_t offset) {
  return {field, name, offset, 2, FieldKind::kNumber, 0};
}
// `width` limits what SetText stores, while `max_chars` is only carried in the table here:
// MasterPages has 6 bytes but a limit of 3 characters.
constexpr FieldInfo Text(Field field, const char* name, uint16_t offset, uint16_t width, uint16_t max_chars) {
  return {field, name, offset, width, FieldKind::kText, max_chars};
}

// The record's named fields; the bytes between them are reserved (kReservedBytes).
constexpr FieldInfo kFields[] = {
    Number(Field::JobOptionsTag, "JobOptionsTag", 2),
    Number(Field::Bypass, "Bypass", 12),
    Number(Field::Sorter, "Sorter", 14),
    Number(Field::OutputBin, "OutputBin", 16),
    Number(Field::Collate, "Collate", 18),
    Number(Field::PageOrder, "PageOrder", 20),
    Number(Field::OutputFaceUp, "OutputFaceUp", 22),
    Number(Field::Staple, "Staple", 24),
    Number(Field::StaplePosition, "StaplePosition", 26),
    Number(Field::RotatePages, "RotatePages", 28),
    Number(Field::Imposition, "Imposition", 30),
    Number(Field::Duplex, "Duplex", 32),
    Number(Field::DuplexFlag, "DuplexFlag", 34),
    Number(Field::ProductionMode, "ProductionMode", 36),
    Number(Field::ColorModel, "ColorModel", 38),
    Number(Field::Screening, "Screening", 40),
    Number(Field::CorrectRGB, "CorrectRGB", 42),
    Number(Field::PressSimulation, "PressSimulation", 44),
    Number(Field::RenderingStyle, "RenderingStyle", 46),
    Number(Field::Gamma, "Gamma", 48),
    Number(Field::WhitePoint, "WhitePoint", 50),
    Number(Field::CorrectCMYK, "CorrectCMYK", 52),
    Number(Field::PressProfile, "PressProfile", 54),
    Number(Field::CompositeSpot, "CompositeSpot", 56),
    Number(Field::OriginalType, "OriginalType", 60),
    Number(Field::AutoBlackDetect, "AutoBlackDetect", 62),
    Number(Field::Sharpness, "Sharpness", 64),
    Number(Field::Spool, "Spool", 66),
    Number(Field::RasterHandling, "RasterHandling", 68),
    Number(Field::ImageFileHandling, "ImageFileHandling", 70),
    Number(Field::Seps, "Seps", 72),
    Number(Field::SaveAsTIFF, "SaveAsTIFF", 74),
    Number(Field::SaveAsDPI, "SaveAsDPI", 76),
    Number(Field::Progressives, "Progressives", 78),
    Number(Field::ControlStrip, "ControlStrip", 80),
    Number(Field::DocumentMode, "DocumentMode", 82),
    Number(Field::PrintingStyle, "PrintingStyle", 84),
    Number(Field::QualityMode, "QualityMode", 86),
    Number(Field::VariableData, "VariableData", 88),
    Text(Field::MasterPages, "MasterPages", 90, 6, 3),
    Number(Field::EdgeSmoothing, "EdgeSmoothing", 96),
    Number(Field::BlackOverprint, "BlackOverprint", 98),
    Number(Field::UseKForRGBBlack, "UseKForRGBBlack", 100),
    Number(Field::TrailingEdgeDeletion, "TrailingEdgeDeletion", 102),
    Number(Field::InvertImage, "InvertImage", 104),
    Number(Field::MirrorImage, "MirrorImage", 106),
    Number(Field::ImageEnhancement, "ImageEnhancement", 108),
    Text(Field::DocOwner, "DocOwner", 110, 24, 23),
    Text(Field::Password, "Password", 134, 8, 7),
    Text(Field::DocComment, "DocComment", 142, 100, 99),
    Text(Field::AccountNumber, "AccountNumber", 242, 32, 31),
};

// Info uses the enum's value as an index, so a row out of order would make one field read and
// write another's bytes.
constexpr bool TableFollowsEnumOrder() {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  }
  return true;
}
static_assert(TableFollowsEnumOrder());

// The bytes of no field, in record order.
constexpr ReservedBytes kReservedBytes[] = {
    {0, 1, false}, {4, 9, false}, {10, 11, true}, {58, 59, false}, {274, 279, false},
};

// Every byte of the record is in one field or one reserved range.
constexpr bool FieldsAndReservedBytesCoverTheRecord() {
  // Counts how many fields and ranges claim each byte.
  int owners[kJobOptionsSize] = {};
  for (const FieldInfo& info : kFields) {
    // Fields end at offset plus width, exclusive; the second test keeps the index inside `owners`.
    for (std::size_t b = info.offset; b < info.offset + info.width && b < kJobOptionsSize; ++b) ++owners[b];
  }
  for (const ReservedBytes& range : kReservedBytes) {
    // `last` belongs to the range, hence <= here.
    for (std::size_t b = range.first; b <= range.last && b < kJobOptionsSize; ++b) ++owners[b];
  }
  for (const int count : owners) {
    // A count of 0 is a gap and 2 is an overlap. MasterPages takes bytes 90 to 95, so
    // EdgeSmoothing must start at 96.
    if (count != 1) return false;
  }
  return true;
}
static_assert(FieldsAndReservedBytesCoverTheRecord());

}  // namespace

// The index must be below kSlotCount, as it is not checked. Shifts make the result independent of
// the machine's byte order: with the tag 12345 (0x3039) in bytes 2 and 3 and zeros before it, slot
// 0 is 0x30390000.
uint32_t JobOptions::Slot(std::size_t index) const {
  const uint8_t* b = &bytes[4 * index];
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// The exact inverse of Slot, lowest byte first, so a record loaded slot by slot keeps its bytes.
void JobOptions::SetSlot(std::size_t index, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[4 * index + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::span<const FieldInfo> FieldTable() { return kFields; }

const FieldInfo& Info(Field field) { return kFields[static_cast<std::size_t>(field)]; }

uint16_t Word(const JobOptions& record, Field field) {
  const uint16_t offset = Info(field).offset;
  // The high byte is shifted before the OR, since << binds tighter than |.
  return static_cast<uint16_t>(record.bytes[offset] | record.bytes[offset + 1] << 8);
}

void SetWord(JobOptions& record, Field field, uint16_t value) {
  const uint16_t offset = Info(field).offset;
  record.bytes[offset] = static_cast<uint8_t>(value);
  record.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The view points into the record: it must not outlive it, and later writes to the field show
// through it.
std::string_view Text(const JobOptions& record, Field field) {
  const FieldInfo& info = Info(field);
  const char* start = reinterpret_cast<const char*>(record.bytes.data() + info.offset);
  // The search for the NUL stops at the field's width, so a full field without one does not run
  // into the next.
  return {start, strnlen(start, info.width)};
}

// `text` must not be a view of the same field, such as Text returns, because the field is cleared
// before the copy.
void SetText(JobOptions& record, Field field, std::string_view text) {
  const FieldInfo& info = Info(field);
  uint8_t* start = record.bytes.data() + info.offset;
  // Clearing the full width removes the tail of a longer old text and supplies the terminator.
  std::memset(start, 0, info.width);
  // One byte is held back for the NUL. Password, 8 bytes wide, keeps up to 7; a two-byte character
  // that would start at the seventh is dropped whole, leaving 6.
  const std::string_view kept = platform::Utf8Prefix(text, info.width - 1u);
  std::memcpy(start, kept.data(), kept.size());
}

// Callers that fill a range must add one to `last`, as SetTrayDefaults does.
std::span<const ReservedBytes> ReservedByteRanges() { return kReservedBytes; }

}  // namespace options
