// SPDX-License-Identifier: Apache-2.0
// The words that the job ticket writes for option values: one table per field (and, where the words
// differ by model, per group of models). The ticket's lines render values with them and the option
// model names its choices with them, so a choice's name is the ticket's word for it.
#pragma once

#include <cstdint>
#include <span>

namespace options {

struct WordEntry {
  int value;
  const char* word;
};

// A field's values and the words written for them; `otherwise` for every value not listed.
struct WordTable {
  std::span<const WordEntry> entries;
  const char* otherwise;

  constexpr const char* WordFor(int value) const {
    for (const WordEntry& entry : entries) {
      if (entry.value == value) return entry.word;
    }
    return otherwise;
  }
};

namespace words {

// What the ticket writes for a value that its field's table does not know.
inline constexpr const char* kUnknown = "Unknown";

// Check states: nonzero "on", 0 "off".
inline constexpr WordEntry kOnOffEntries[] = {{0, "off"}};
inline constexpr WordTable kOnOff{kOnOffEntries, "on"};

// Check states where only 1 is "on".
inline constexpr WordEntry kOneIsOnEntries[] = {{1, "on"}};
inline constexpr WordTable kOneIsOn{kOneIsOnEntries, "off"};

inline constexpr WordEntry kColorModelEntries[] = {{1, "CMYK"}};
inline constexpr WordTable kColorModel{kColorModelEntries, "Gray"};

inline constexpr WordEntry kRenderingStyleEntries[] = {{0, "1"}, {1, "2"}};
inline constexpr WordTable kRenderingStyle{kRenderingStyleEntries, kUnknown};

inline constexpr WordEntry kGammaEntries[] = {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}};
inline constexpr WordTable kGamma{kGammaEntries, kUnknown};

// The press profiles of models 5 and 7.
inline constexpr WordEntry kTwoProfilesEntries[] = {{1, "1"}, {2, "2"}};
inline constexpr WordTable kTwoProfiles{kTwoProfilesEntries, kUnknown};

inline constexpr WordEntry kSpoolEntries[] = {
    {0, "Delete"}, {1, "Save"}, {2, "Hold"}, {3, "Preflight"}, {4, "RipOnly"}};
inline constexpr WordTable kSpool{kSpoolEntries, kUnknown};

inline constexpr WordEntry kRasterHandlingEntries[] = {{0, "SaveRaster"}, {1, "DeleteRaster"}, {2, "DeleteRaster"}};
inline constexpr WordTable kRasterHandling{kRasterHandlingEntries, kUnknown};

inline constexpr WordEntry kPhotoOrTextEntries[] = {{0, "Photo"}};
inline constexpr WordTable kPhotoOrText{kPhotoOrTextEntries, "Text"};

inline constexpr WordEntry kTextOrImageEntries[] = {{0, "Text"}};
inline constexpr WordTable kTextOrImage{kTextOrImageEntries, "Image"};

inline constexpr WordEntry kSepsEntries[] = {{0, "Auto"},  {1, "SinglePageSeps"}, {2, "None"},     {3, "Quark4"},
                                             {4, "Quark"}, {5, "PageMaker"},      {6, "FreeHand"}, {7, "Canvas"}};
inline constexpr WordTable kSeps{kSepsEntries, "Auto"};

inline constexpr WordEntry kHighResolutionDpiEntries[] = {{0, "600"}, {1, "300"}, {2, "72"}};
inline constexpr WordTable kHighResolutionDpi{kHighResolutionDpiEntries, "600"};

inline constexpr WordEntry kLowResolutionDpiEntries[] = {{0, "400"}, {1, "200"}, {2, "72"}};
inline constexpr WordTable kLowResolutionDpi{kLowResolutionDpiEntries, "400"};

// The bypass tray's media codes; 16 is written as 3.
inline constexpr WordEntry kBypassEntries[] = {{0, "0"},   {1, "1"},   {2, "2"},  {3, "3"},        {4, "4"},
                                               {5, "5"},   {6, "6"},   {7, "7"},  {9, "9"},        {14, "14"},
                                               {15, "15"}, {31, "31"}, {16, "3"}, {17, "Postcard"}};
inline constexpr WordTable kBypass{kBypassEntries, kUnknown};

inline constexpr WordEntry kPageOrderEntries[] = {{0, "Forward"}};
inline constexpr WordTable kPageOrder{kPageOrderEntries, "Reverse"};

inline constexpr WordEntry kStaplePositionEntries[] = {{0, "StapleOff"},
                                                       {1, "StapleOnePortrait"},
                                                       {2, "StapleOneLandscape"},
                                                       {3, "StapleDualPortrait"},
                                                       {4, "StapleDualLandscape"}};
inline constexpr WordTable kStaplePosition{kStaplePositionEntries, kUnknown};

inline constexpr WordEntry kDuplexEntries[] = {{0, "off"}, {1, "LongEdgeBinding"}, {2, "ShortEdgeBinding"}};
inline constexpr WordTable kDuplex{kDuplexEntries, kUnknown};

inline constexpr WordEntry kDuplexFlagEntries[] = {{0, "off"}};
inline constexpr WordTable kDuplexFlag{kDuplexFlagEntries, "LongEdgeBinding"};

}  // namespace words
}  // namespace options
