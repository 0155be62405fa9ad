#include "platform/window_observer.h"

#include <algorithm>
#include <vector>

#include "platform/single_thread.h"
#include "platform/window_object.h"

namespace platform {
namespace {

std::vector<WindowObserver*>& Observers() {
  static std::vector<WindowObserver*> observers;
  return observers;
}

}  // namespace

void AddWindowObserver(WindowObserver* observer) {
  AssertPlatformThread();
  std::vector<WindowObserver*>& observers = Observers();
  if (observer == nullptr || std::find(observers.begin(), observers.end(), observer) != observers.end()) {
    return;
  }
  observers.push_back(observer);
}

void RemoveWindowObserver(WindowObserver* observer) {
  AssertPlatformThread();
  std::vector<WindowObserver*>& observers = Observers();
  observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void AnnounceWindowChange(HWND handle, WindowChange change) {
  // A copy, so that an observer may remove itself while it is told.
  const std::vector<WindowObserver*> observers = Observers();
  for (WindowObserver* observer : observers) observer->OnWindowChanged(handle, change);
}

}  // namespace platform
