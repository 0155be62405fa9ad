// SPDX-License-Identifier: Apache-2.0
#include "printer_app/saved_state.h"

#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "printer_app/saved_names.h"

namespace tarken::printer_app {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kJobLine = "Job ";
constexpr const char* kProcessing = "5";
constexpr const char* kStopped = "6";
constexpr const char* kAborted = "8";
// Counted from the end of one write: requests 0.2 and 0.7 seconds after it are served by one save
// at about 1 second.
constexpr std::chrono::seconds kSaveSpacing(1);

// A "Job" line as PAPPL writes it: name="value" pairs, quotes and backslashes escaped.
std::string JobLine(int count, cups_option_t* options) {
  std::string line = "Job";
  for (int i = 0; i < count; ++i) {
    line += std::string(" ") + options[i].name + "=\"";
    for (const char* c = options[i].value; *c != '\0'; ++c) {
      // A value a"b is written as a\"b, so that cupsParseOptions reads it back whole at a later
      // start.
      if (*c == '\\' || *c == '"') line += '\\';
      line += *c;
    }
    line += '"';
  }
  return line;
}

}  // namespace

// Call this before the server runs: the first loop removes matching files without asking whether a
// job still uses them. The state is then copied line by line, with the aborted jobs rewritten, and
// the file is replaced if there were such jobs.
int AbortInterruptedJobs(const std::string& state_file, const std::string& spool_folder) {
  std::error_code error;
  // With the error code, a spool folder that cannot be opened gives an empty loop, not an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(spool_folder, error)) {
    // The application's own job files, and what the spooler was writing of one (its partial file).
    const std::string name = entry.path().filename().string();
    if (name.starts_with("tarken-p") || (name.starts_with(".tarken-") && name.ends_with(".partial")))
      fs::remove(entry.path(), error);
  }
  std::ifstream in(state_file);
  if (!in) return 0;
  std::ostringstream out;
  int aborted = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kJobLine)) {
      cups_option_t* options = nullptr;
      const int count = cupsParseOptions(line.c_str() + kJobLine.size(), 0, &options);
      const char* state = cupsGetOption("state", count, options);
      if (state != nullptr && (std::string_view(state) == kProcessing || std::string_view(state) == kStopped)) {
        if (const char* document = cupsGetOption("filename", count, options)) fs::remove(document, error);
        // The job's attributes beside it, p<printer>j<job, 9 digits>-<name>.ipp.
        char mark[32];
        const char* id = cupsGetOption("id", count, options);
        // Job 42 gives "j000000042-"; the padding and the hyphen keep it from matching job 420.
        std::snprintf(mark, sizeof mark, "j%09d-", id != nullptr ? std::atoi(id) : 0);
        for (const fs::directory_entry& entry : fs::directory_iterator(spool_folder, error)) {
          const std::string name = entry.path().filename().string();
          if (name.ends_with(".ipp") && name.find(mark) != std::string::npos) fs::remove(entry.path(), error);
        }
        // cupsAddOption replaces a value of the same name and returns the new count, which grows
        // if "completed" was not there yet; JobLine and cupsFreeOptions need that last count.
        int changed = cupsAddOption("state", kAborted, count, &options);
        changed = cupsAddOption("completed", std::to_string(time(nullptr)).c_str(), changed, &options);
        line = JobLine(changed, options);
        cupsFreeOptions(changed, options);
        ++aborted;
      } else {
        cupsFreeOptions(count, options);
      }
    }
    out << line << "\n";
  }
  in.close();
  if (aborted > 0) {
    const std::string temporary = state_file + ".new";
    std::ofstream(temporary) << out.str();
    fs::rename(temporary, state_file, error);
  }
  return aborted;
}

int UpgradeStateNames(const std::string& state_file) {
  std::ifstream in(state_file, std::ios::binary);
  if (!in) return 0;
  std::ostringstream text;
  text << in.rdbuf();
  int changed = 0;
  const std::string upgraded = UpgradeSavedNames(text.str(), changed);
  if (changed == 0) return 0;
  const std::string temporary = state_file + ".new";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << upgraded;
  // Closing flushes the last bytes, so that a full disk shows in the test of the stream below.
  out.close();
  std::error_code error;
  // A failed write skips the rename, and the comma makes the rename's error the condition. In both
  // cases the old state file stays.
  if (!out || (fs::rename(temporary, state_file, error), error)) {
    fs::remove(temporary, error);
    throw std::runtime_error("cannot write the upgraded state " + state_file);
  }
  return changed;
}

// The thread may enter Loop at once, so thread_ is declared last in the class, after the locks and
// flags that Loop uses.
StateSaver::StateSaver(std::string state_file) : state_file_(std::move(state_file)), thread_([this] { Loop(); }) {}

StateSaver::~StateSaver() {
  {
    const std::lock_guard lock(mutex_);
    // Loop looks at wanted_ before it leaves, so a save still due is written before join returns.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool StateSaver::Save(pappl_system_t* system, void* data) {
  auto& saver = *static_cast<StateSaver*>(data);
  // The last save, once the server has stopped, is made at once.
  if (!papplSystemIsRunning(system)) {
    {
      const std::lock_guard lock(saver.mutex_);
      // This drops a request not yet begun; a write already under way is waited for in Write,
      // through writing_.
      saver.wanted_ = nullptr;
    }
    return saver.Write(system, true);
  }
  saver.Request(system);
  // True says here that the request was taken; a write that fails later is logged by Write.
  return true;
}

void StateSaver::Request(pappl_system_t* system) {
  {
    const std::lock_guard lock(mutex_);
    wanted_ = system;
  }
  wake_.notify_one();
}

void StateSaver::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || wanted_ != nullptr; });
    if (wanted_ == nullptr) return;
    pappl_system_t* system = wanted_;
    wanted_ = nullptr;
    // The lock is released during the write so that Request, on PAPPL's thread, does not wait for
    // the disk.
    lock.unlock();
    Write(system, false);
    lock.lock();
    // The changes of the next second make one save: under load the state would otherwise be
    // written again and again, each time with every job of the last minute.
    wake_.wait_for(lock, kSaveSpacing, [this] { return stopping_; });
  }
}

bool StateSaver::Write(pappl_system_t* system, bool last) {
  const std::lock_guard writing(writing_);
  // Nothing is written after the last save.
  if (last_written_) return true;
  last_written_ = last;
  // In the same folder as the state file, so that the rename stays within one file system and
  // replaces the old state in one step.
  const std::string temporary = state_file_ + ".saving";
  if (!papplSystemSaveState(system, temporary.c_str())) {
    papplLog(system, PAPPL_LOGLEVEL_ERROR, "Cannot save the state in %s.", temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), state_file_.c_str()) != 0) {
    papplLog(system, PAPPL_LOGLEVEL_ERROR, "Cannot save the state in %s.", state_file_.c_str());
    return false;
  }
  return true;
}

}  // namespace tarken::printer_app
