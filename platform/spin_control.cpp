// SPDX-License-Identifier: Apache-2.0
#include "platform/spin_control.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/window_messages.h"
#include "platform/window_object.h"

namespace platform {
namespace {

// Keeps a position within a range for each spin window and answers the messages that set and read
// it. CreateUpDownControl makes the state and the window, whose handler points at the state while
// Spins owns it by window handle; WM_DESTROY undoes both.
class SpinControl : public WindowHandler {
 public:
  SpinControl(int upper, int lower, int position) : upper_(upper), lower_(lower) { position_ = Clamp(position); }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM, LPARAM lparam) override;

 private:
  // std::clamp needs its bounds in order and the range may run either way: with upper 0 and lower
  // 100, position 150 becomes 100.
  int Clamp(int position) const { return std::clamp(position, std::min(lower_, upper_), std::max(lower_, upper_)); }

  int upper_;
  int lower_;
  int position_ = 0;
};

// The spin controls' state, owned here for as long as their windows exist.
std::map<HWND, std::unique_ptr<SpinControl>>& Spins() {
  static std::map<HWND, std::unique_ptr<SpinControl>> spins;
  return spins;
}

// The cast restores the sign: 0xFFFF becomes -1.
int SignedWord(WORD value) { return static_cast<int16_t>(value); }

LRESULT SpinControl::HandleMessage(HWND window, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case UDM_SETRANGE:
      upper_ = SignedWord(LOWORD(lparam));
      lower_ = SignedWord(HIWORD(lparam));
      position_ = Clamp(position_);
      // Announced even when the position stayed the same, unlike in UDM_SETPOS.
      AnnounceWindowChange(window, WindowChange::kSpinPosition);
      return 0;
    case UDM_SETPOS: {
      const int previous = std::exchange(position_, Clamp(SignedWord(LOWORD(lparam))));
      if (position_ != previous) AnnounceWindowChange(window, WindowChange::kSpinPosition);
      // The WORD cast keeps the upper bits 0, so a previous position of -1 is returned as 65535.
      return static_cast<WORD>(previous);
    }
    case UDM_GETPOS:
      return static_cast<WORD>(position_);
    case WM_DESTROY:
      // The window goes right after this message; nothing may reach the state any more.
      if (Window* spin = LookUpWindow(window)) spin->handler = nullptr;
      // This deletes the object whose method is running, so no member may be used after it.
      Spins().erase(window);
      return 0;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace platform

HWND CreateUpDownControl(HWND dialog, int id, int x, int y, int width, int height, int upper, int lower, int position) {
  const platform::Window* parent = platform::LookUpWindow(dialog);
  if (parent == nullptr || parent->kind != platform::WindowKind::kDialog) return 0;
  auto state = std::make_unique<platform::SpinControl>(upper, lower, position);
  auto window = std::make_unique<platform::Window>();
  window->kind = platform::WindowKind::kSpin;
  window->parent = dialog;
  window->id = static_cast<uint16_t>(id);
  // A negative width or height counts as 0.
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  // Moving the unique_ptr into Spins later leaves the object where it is, so this pointer stays
  // right.
  window->handler = state.get();
  const HWND handle = platform::AddWindow(std::move(window));
  if (handle != 0) platform::Spins().emplace(handle, std::move(state));
  return handle;
}
