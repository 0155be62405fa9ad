// SPDX-License-Identifier: Apache-2.0
// Observers of the window tree: every change of a window's state is announced, after it is made, so
// that a view can mirror the tree without polling. Observers only read the tree; they must not change
// it from inside a notification (debug builds assert it).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

enum class WindowChange : uint8_t {
  kCreated,        // the window is in the tree (a dialog before its controls)
  kDestroyed,      // the window is gone: its handle no longer resolves (children before parents)
  kText,           // caption or edit text
  kCheck,          // check state of a check box or radio button
  kItems,          // entries of a list
  kSelection,      // selected entry of a list
  kTextSelection,  // selected text or caret of an edit control
  kLimit,          // text limit of an edit control
  kTabStops,       // tab stops of an edit control
  kEnabled,
  kVisible,
  kMoved,         // position or size
  kFocus,         // gained or lost the focus (announced for both windows)
  kSheetChanged,  // a property sheet was marked changed or unchanged (announced for the sheet)
  kSpinPosition,  // position or range of a spin control
};

class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void OnWindowChanged(HWND window, WindowChange change) = 0;
};

// Observers are called in the order they were added. Adding one twice has no effect. An observer may
// add or remove observers (itself included) from inside a notification: one removed then is not
// told again, not even of the change under way, so that it may be deleted at once; one added then is
// told from the next change on.
TARKEN_API void AddWindowObserver(WindowObserver* observer);
TARKEN_API void RemoveWindowObserver(WindowObserver* observer);

}  // namespace platform
