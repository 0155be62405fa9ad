// SPDX-License-Identifier: Apache-2.0
// Keeps a file that is cut short while it is mapped from killing the process.
//
// Touching a mapped page that lies past a file's end raises SIGBUS, and a document can be cut
// short by another process while it prints. While a window of a mapping is watched, a bus error
// inside the window puts a page of zeros where the lost page was, notes the loss and lets the
// reader carry on, so that the job can fail with a message instead of a crash. A bus error
// anywhere else goes to whatever handled SIGBUS before (by default, the process ends as it would
// have without the watch).
//
// One window is watched at a time in the process; a second watch is refused (Claim is false) and
// its reader must do without a mapping.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace tarken::host {

class TARKEN_API MappedWindowWatch {
 public:
  MappedWindowWatch();
  ~MappedWindowWatch();
  MappedWindowWatch(const MappedWindowWatch&) = delete;
  MappedWindowWatch& operator=(const MappedWindowWatch&) = delete;

  // Whether this watch holds the process's one watched window.
  bool claimed() const { return claimed_; }
  // Watches the window (the pages of [start, start + length)) in place of the one before; a null
  // start watches nothing. Only for a claimed watch.
  void Watch(const char* start, std::size_t length);
  // Whether a watched page was lost since the watch was claimed.
  bool PagesLost() const;

 private:
  bool claimed_ = false;
};

}  // namespace tarken::host
