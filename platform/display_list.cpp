// SPDX-License-Identifier: Apache-2.0
#include "platform/display_list.h"

#include <map>
#include <utility>

#include "platform/window_observer.h"
#include "platform/window_tree.h"

namespace platform {
namespace {

std::map<HWND, std::vector<DrawCall>>& Lists() {
  static std::map<HWND, std::vector<DrawCall>> lists;
  return lists;
}

// Drops a window's list when the window goes, so that a later window with the same handle starts
// with an empty one.
class ListKeeper : public WindowObserver {
 public:
  void OnWindowChanged(HWND window, WindowChange change) override {
    if (change == WindowChange::kDestroyed) Lists().erase(window);
  }
};

void KeepListsWithTheirWindows() {
  static ListKeeper keeper;
  static const bool observing = (AddWindowObserver(&keeper), true);
  (void)observing;
}

}  // namespace

std::vector<DrawCall> DisplayList(HWND window) {
  const auto found = Lists().find(window);
  return found == Lists().end() ? std::vector<DrawCall>() : found->second;
}

void ClearDisplayList(HWND window) { Lists().erase(window); }

void RecordDrawCall(HWND window, DrawCall call) {
  if (!IsWindow(window)) return;
  KeepListsWithTheirWindows();
  Lists()[window].push_back(std::move(call));
}

}  // namespace platform
