// SPDX-License-Identifier: Apache-2.0
#include "platform/window_observer.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/single_thread.h"
#include "platform/window_object.h"

namespace platform {
namespace {

// The observers in the order they were added. While an announcement goes round, a removed observer
// leaves a null in its place, so that it is not told (it may be deleted already) and the places of
// the others stay; the nulls go when the announcement ends.
struct ObserverList {
  std::vector<WindowObserver*> observers;
  bool announcing = false;
  bool holds_removed = false;
};

ObserverList& Observers() {
  static ObserverList list;
  return list;
}

// Marks the list as announcing for the length of one announcement, also when an observer throws.
class AnnouncementScope {
 public:
  explicit AnnouncementScope(ObserverList& list) : list_(list) { list_.announcing = true; }
  ~AnnouncementScope() {
    list_.announcing = false;
    if (!list_.holds_removed) return;
    std::erase(list_.observers, nullptr);
    list_.holds_removed = false;
  }
  AnnouncementScope(const AnnouncementScope&) = delete;
  AnnouncementScope& operator=(const AnnouncementScope&) = delete;

 private:
  ObserverList& list_;
};

}  // namespace

void AddWindowObserver(WindowObserver* observer) {
  AssertPlatformThread();
  std::vector<WindowObserver*>& observers = Observers().observers;
  if (observer == nullptr || std::find(observers.begin(), observers.end(), observer) != observers.end()) {
    return;
  }
  observers.push_back(observer);
}

void RemoveWindowObserver(WindowObserver* observer) {
  AssertPlatformThread();
  ObserverList& list = Observers();
  if (observer == nullptr) return;
  if (!list.announcing) {
    std::erase(list.observers, observer);
    return;
  }
  std::replace(list.observers.begin(), list.observers.end(), observer, static_cast<WindowObserver*>(nullptr));
  list.holds_removed = true;
}

void AnnounceWindowChange(HWND handle, WindowChange change) {
  ObserverList& list = Observers();
  // Every change of the tree is announced, so a change made from inside a notification comes back
  // here: observers only read the tree.
  assert(!list.announcing && "a window observer changed the window tree while it was told of a change");
  const AnnouncementScope scope(list);
  // An observer added meanwhile is told from the next change on.
  const std::size_t count = list.observers.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (WindowObserver* observer = list.observers[i]) observer->OnWindowChanged(handle, change);
  }
}

}  // namespace platform
