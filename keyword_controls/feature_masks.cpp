// SPDX-License-Identifier: Apache-2.0
#include "keyword_controls/feature_masks.h"

#include <array>
#include <cstdint>

#include "keyword_controls/keyword_host.h"

namespace keyword_controls {
namespace {

// Host settings that the masks look at.
constexpr WORD kKey567 = 567;
constexpr WORD kKey580 = 580;
constexpr WORD kKey591 = 591;
constexpr WORD kKey592 = 592;
// Keywords whose options the masks look at.
constexpr WORD kKeyword60 = 60;
constexpr WORD kKeyword3405 = 3405;
constexpr WORD kKeyword3406 = 3406;
constexpr WORD kKeyword3407 = 3407;

constexpr DWORD kNoValue = 0xFFFFFFFF;
constexpr WORD kHostWord2 = 2;
constexpr std::size_t kPostScriptBuffer = 200;

bool HasOptions(const OemSession& session, WORD keyword) { return KeywordOptionCount(session, keyword) != 0; }

// The bits are added independently of one another: with the host word set and all four conditions
// met, 0x73 grows to 0x1FF; with the host word 0 and none met, it stays 0x70.
DWORD Type1000(const OemSession& session) {
  const bool host_word_set = session.HostWord != 0;
  DWORD mask = host_word_set ? 0x73 : 0x70;
  if (GetHostDword(session, kKey591) != 0) mask |= 0x80;
  if (HasOptions(session, kKeyword3406)) mask |= 0x04;
  if (HasOptions(session, kKeyword3405)) mask |= 0x08;
  // Zero counts as a value for this setting; only 0xFFFFFFFF means that there is none.
  if (host_word_set && GetHostDword(session, kKey567) != kNoValue) mask |= 0x100;
  return mask;
}

// The two masks differ in bit 0x02 alone.
DWORD Type1001(const OemSession& session) { return GetHostDword(session, kKey592) != 0 ? 0x2F : 0x2D; }

DWORD Type1002(const OemSession& session) { return session.HostWord == kHostWord2 ? 0x0F : 0; }

DWORD Type1003(const OemSession& session) {
  DWORD mask = session.HostWord == kHostWord2 ? 7 : 1;
  // Bit 0 stays while either source has something to offer: keywords in range A or options of
  // keyword 3407. With host word 2, neither of these and a range B count of 3, the mask goes from
  // 7 to 6.
  if (GetHostDword(session, kKeywordCountAKey) == 0 && !HasOptions(session, kKeyword3407)) mask &= ~DWORD{1};
  if (GetHostDword(session, kKeywordCountBKey) == 0) mask &= ~DWORD{4};
  return mask;
}

// Bit 1 tells whether the first option of keyword 60 has PostScript code of its own.
DWORD Type1004(const OemSession& session) {
  if (session.HostWord != kHostWord2) return 1;
  std::array<char, kPostScriptBuffer> code{};
  WORD room = static_cast<WORD>(code.size());
  // The buffer starts out zeroed, so a host that writes nothing leaves an empty string and the
  // mask is 0x3D.
  KeywordOptionPostScript(session, kKeyword60, 0, code.data(), &room);
  code.back() = '\0';  // whatever the host filled in
  return code.front() != '\0' ? 0x3F : 0x3D;
}

DWORD Type1005(const OemSession& session) {
  // Only the low word counts, read as signed: 0x00010003 is taken as 3 and gives 1, while 0x8000
  // is negative and gives 0.
  return static_cast<int16_t>(GetHostDword(session, kKey580) & 0xFFFF) >= 2 ? 1 : 0;
}

// The position is the control type less 1000, so the order matters: type 1003 uses entry 3. The
// assertion below catches a wrong number of entries, not a wrong order.
constexpr DWORD (*kMasks[])(const OemSession&) = {Type1000, Type1001, Type1002, Type1003, Type1004, Type1005};
static_assert(std::size(kMasks) == kLastControlType - kFirstControlType + 1);

}  // namespace

DWORD FeatureMask(const OemSession* session, WORD control_type) {
  // The range test must come before the subtraction, which would otherwise index outside the
  // table.
  if (session == nullptr || control_type < kFirstControlType || control_type > kLastControlType) return 0;
  return kMasks[control_type - kFirstControlType](*session);
}

}  // namespace keyword_controls
