// SPDX-License-Identifier: Apache-2.0
// The printer application's state file (printers, their defaults, the jobs PAPPL keeps), saved and
// read again at the next start.
//
// PAPPL asks for a save on its main loop's thread after every change, a job's end included, and
// the save writes the whole state, every job of the last minute included: under load the loop then
// spent its time saving. Saves run on a thread of their own instead, at most one a second, each
// with the latest state, written beside the file and renamed over it, so that a crash leaves the
// old state or the new one and loses at most the last second's changes; at the end the last save
// is made before the program ends.
//
// A state saved by an earlier version is read with this version's names (saved_names.h).
//
// A job that was printing when the server was killed stays "processing" in the state, and PAPPL
// would keep it so forever. Before the state is read, such jobs become aborted and their files are
// removed, as are the job files that the application makes beside a job's document.
#pragma once

#include <pappl/pappl.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tarken::printer_app {

// Marks the jobs that were printing as aborted in the state file and removes their documents, and
// every file of the application's own in the spool folder. Returns how many jobs it aborted.
int AbortInterruptedJobs(const std::string& state_file, const std::string& spool_folder);

// Rewrites the state file with this version's names where an earlier version saved others; returns
// how many lines changed. Throws std::runtime_error when the upgraded state cannot be written.
int UpgradeStateNames(const std::string& state_file);

class StateSaver {
 public:
  explicit StateSaver(std::string state_file);
  ~StateSaver();
  StateSaver(const StateSaver&) = delete;
  StateSaver& operator=(const StateSaver&) = delete;

  // PAPPL's save callback; `data` is the StateSaver.
  static bool Save(pappl_system_t* system, void* data);
  // Asks for a save of the system's state (on the saver's thread), as PAPPL's callback does.
  void Request(pappl_system_t* system);

 private:
  void Loop();
  bool Write(pappl_system_t* system, bool last);

  std::string state_file_;
  std::mutex mutex_;    // guards wanted_ and stopping_
  std::mutex writing_;  // one write at a time
  std::condition_variable wake_;
  pappl_system_t* wanted_ = nullptr;  // a save is due
  bool stopping_ = false;
  bool last_written_ = false;  // guarded by writing_
  std::thread thread_;
};

}  // namespace tarken::printer_app
