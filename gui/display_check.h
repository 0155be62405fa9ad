// SPDX-License-Identifier: Apache-2.0
// Whether the window can reach a display before Qt is asked to open one. Qt's platform plugins for
// X11 (xcb) and Wayland abort the program when their display server does not answer; the window's
// program looks first and ends with a message that names the cause.
//
// The platform is the one Qt would take: `-platform` among Qt's arguments, else $QT_QPA_PLATFORM,
// else Qt's default, which opens on X11 or Wayland, whichever answers. A list of platforms
// ("wayland;xcb") is tried in order by Qt, so one that answers is enough. A platform other than xcb
// and wayland (offscreen, vnc, eglfs, ...) is Qt's to judge.
//
// An X11 display ([host]:number[.screen], from `-display` or $DISPLAY) answers when its server
// accepts a connection: on the machine itself at the socket X<number> in the X11 socket folder
// (also under that name in the abstract namespace, where X servers listen first), elsewhere at TCP
// port 6000 + number of the host. A Wayland display ($WAYLAND_DISPLAY, "wayland-0" when unset for
// the wayland platform) answers when its socket, an absolute path or one in $XDG_RUNTIME_DIR,
// accepts a connection.
#pragma once

#include <optional>
#include <string>

namespace gui {

struct DisplayEnvironment {
  std::string platform;                // -platform or $QT_QPA_PLATFORM; empty for Qt's default
  std::optional<std::string> x11;      // -display or $DISPLAY; nothing when unset or empty
  std::optional<std::string> wayland;  // $WAYLAND_DISPLAY; nothing when unset or empty
  std::string runtime_folder;          // $XDG_RUNTIME_DIR
  std::string x11_socket_folder = "/tmp/.X11-unix";
};

// The environment of this process, with what Qt's arguments name over it.
DisplayEnvironment CurrentDisplayEnvironment(const std::optional<std::string>& platform_argument,
                                             const std::optional<std::string>& display_argument);

// Why the window cannot open a display ("no display: ..."); nothing when it can, or when the
// platform is Qt's to judge.
std::optional<std::string> MissingDisplay(const DisplayEnvironment& environment);

}  // namespace gui
