// SPDX-License-Identifier: Apache-2.0
#include "tests/support/recording_spool_stage.h"

#include "abi/spool_chain.h"

namespace recording_spool_stage {
namespace {

// Stands in for a spool library by logging instead of spooling: each entry point appends its name
// and integer-widened arguments to one shared list and returns a preset number. Log() keeps that
// list as a function-local static, so it exists from the first use, whichever function comes
// first. Tests read the list through Calls() and start afresh with Reset(), which also undoes
// SetOpenResult().
std::vector<Call>& Log() {
  static std::vector<Call> calls;
  return calls;
}

// The one answer that tests can change; a value set here stays for every later open until Reset().
int16_t open_result = kDefaultOpenResult;

// Pointers are logged as plain addresses and never followed, so a test can compare which pointer
// was passed but not what it pointed to.
int64_t Address(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

}  // namespace

void Reset() {
  Log().clear();
  open_result = kDefaultOpenResult;
}

// A reference to the live log, not a snapshot: later calls show up in it, and Reset() empties it
// under the holder.
const std::vector<Call>& Calls() { return Log(); }

void SetOpenResult(int16_t result) { open_result = result; }

std::string LibraryPath() { return std::string(TARKEN_LIBRARY_DIR) + "/libtarken-recording-spool-stage.so"; }

// The name becomes part of the file name, so it must be spelt exactly as exported: "OEMCloseJob"
// gives "libtarken-spool-stage-without-OEMCloseJob.so".
std::string LibraryPathWithout(const std::string& entry_point) {
  return std::string(TARKEN_LIBRARY_DIR) + "/libtarken-spool-stage-without-" + entry_point + ".so";
}

}  // namespace recording_spool_stage

using recording_spool_stage::Address;
using recording_spool_stage::Log;

#ifndef TARKEN_STAGE_LACKS_OEMOpenJob
// Each entry point has a macro of its own that compiles it out, so a variant fails the lookup of
// that symbol while the others still resolve.
TARKEN_EXPORT int16_t OEMOpenJob(const char* output, const char* title, HDC dc, WORD count,
                                 const SpoolChainEntry* chain) {
  Log().push_back({"OEMOpenJob", {Address(output), Address(title), dc, count, Address(chain)}});
  return recording_spool_stage::open_result;
}
#endif

#ifndef TARKEN_STAGE_LACKS_OEMStartSpoolPage
TARKEN_EXPORT int16_t OEMStartSpoolPage(WORD job) {
  Log().push_back({"OEMStartSpoolPage", {job}});
  return recording_spool_stage::kStartSpoolPageResult;
}
#endif

#ifndef TARKEN_STAGE_LACKS_OEMEndSpoolPage
TARKEN_EXPORT int16_t OEMEndSpoolPage(WORD job) {
  Log().push_back({"OEMEndSpoolPage", {job}});
  return recording_spool_stage::kEndSpoolPageResult;
}
#endif

#ifndef TARKEN_STAGE_LACKS_OEMWriteSpool
TARKEN_EXPORT int16_t OEMWriteSpool(WORD job, const void* data, WORD length) {
  Log().push_back({"OEMWriteSpool", {job, Address(data), length}});
  return recording_spool_stage::kWriteSpoolResult;
}
#endif

#ifndef TARKEN_STAGE_LACKS_OEMCloseJob
TARKEN_EXPORT int16_t OEMCloseJob(WORD job) {
  Log().push_back({"OEMCloseJob", {job}});
  return recording_spool_stage::kCloseJobResult;
}
#endif

#ifndef TARKEN_STAGE_LACKS_OEMDeleteJob
TARKEN_EXPORT int16_t OEMDeleteJob(WORD job, WORD flags) {
  Log().push_back({"OEMDeleteJob", {job, flags}});
  return recording_spool_stage::kDeleteJobResult;
}
#endif
