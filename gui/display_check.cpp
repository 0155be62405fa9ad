// SPDX-License-Identifier: Apache-2.0
#include "gui/display_check.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace gui {
namespace {

// How long a display on another host may take to accept a connection.
constexpr int kRemoteConnectMilliseconds = 3000;

// Closes the descriptor when it goes.
struct Socket {
  // Negative when socket() failed, in which case there is nothing to close. A Socket must not be
  // copied, since both copies would close the same descriptor.
  int descriptor;
  ~Socket() {
    if (descriptor >= 0) close(descriptor);
  }
};

// Whether something accepts a connection at the local socket; `abstract` names it in the abstract
// namespace, where the path is no file.
bool LocalSocketAnswers(const std::string& path, bool abstract) {
  // Zeroed, so that an abstract name gets its leading 0 byte, which is what marks it as abstract,
  // and a file path its terminating one.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // With the offset counted, the name must leave at least one byte of sun_path free; a longer one
  // counts as not answering instead of being cut short.
  if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const Socket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (socket.descriptor < 0) return false;
  // The exact length matters for an abstract name, where trailing zero bytes would be part of the
  // name. With the usual 2-byte family field, "/tmp/.X11-unix/X0" (17 characters) gives 2 + 0 + 17
  // = 19 as a file and 20 as an abstract name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  return connect(socket.descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Whether the host accepts a TCP connection at the port within the time a display may take.
bool TcpPortAnswers(const std::string& host, int port) {
  // The family stays 0 (AF_UNSPEC), so both IPv4 and IPv6 addresses of the host are tried.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool answers = false;
  for (const addrinfo* each = found; each != nullptr && !answers; each = each->ai_next) {
    // Non-blocking, so that connect returns at once and poll sets the limit on the wait, which
    // starts anew for each address.
    const Socket socket{::socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, each->ai_protocol)};
    if (socket.descriptor < 0) continue;
    if (connect(socket.descriptor, each->ai_addr, each->ai_addrlen) == 0) {
      answers = true;
      break;
    }
    // EINPROGRESS means the connection is still being made; any other error settles this address,
    // and the next one gets its turn.
    if (errno != EINPROGRESS) continue;
    pollfd waiting{socket.descriptor, POLLOUT, 0};
    if (poll(&waiting, 1, kRemoteConnectMilliseconds) != 1) continue;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also polls as ready when its connection failed, so SO_ERROR has to tell the
    // outcome.
    answers = getsockopt(socket.descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  freeaddrinfo(found);
  return answers;
}

// Why nothing answers at the X11 display; nothing when its server does.
std::optional<std::string> X11Problem(const std::string& display, const std::string& socket_folder) {
  // The last colon separates the number, so a host that contains colons stays whole: "::1:0" gives
  // host "::1" and number "0".
  const std::size_t colon = display.rfind(':');
  const std::string host = colon == std::string::npos ? std::string() : display.substr(0, colon);
  std::string number;
  if (colon != std::string::npos) {
    // Stops at the first character that is no digit, which drops the screen: ":0.1" gives "0".
    for (std::size_t i = colon + 1; i < display.size() && display[i] >= '0' && display[i] <= '9'; ++i) {
      number += display[i];
    }
  }
  // The limit of five digits also keeps std::stoi below from overflowing.
  if (number.empty() || number.size() > 5) return "DISPLAY=" + display + " names no X11 display";
  if (host.empty() || host == "unix") {
    const std::string socket = socket_folder + "/X" + number;
    if (LocalSocketAnswers(socket, true) || LocalSocketAnswers(socket, false)) return std::nullopt;
    return "no X server answers at DISPLAY=" + display + " (" + socket + ")";
  }
  const int port = 6000 + std::stoi(number);
  if (TcpPortAnswers(host, port)) return std::nullopt;
  return "no X server answers at DISPLAY=" + display + " (" + host + " port " + std::to_string(port) + ")";
}

// Why nothing answers at the Wayland display; nothing when its compositor does.
std::optional<std::string> WaylandProblem(const std::string& display, const std::string& runtime_folder) {
  // front() needs a display name that is not empty; Variable turns an empty variable into nothing,
  // and MissingDisplay then passes "wayland-0".
  if (display.front() != '/' && runtime_folder.empty()) {
    return "WAYLAND_DISPLAY=" + display + " is no path and XDG_RUNTIME_DIR is not set";
  }
  const std::string socket = display.front() == '/' ? display : runtime_folder + "/" + display;
  if (LocalSocketAnswers(socket, false)) return std::nullopt;
  return "no Wayland compositor answers at WAYLAND_DISPLAY=" + display + " (" + socket + ")";
}

// Splits at semicolons and drops empty entries: "wayland;;xcb:option" gives "wayland" and "xcb".
std::vector<std::string> PlatformNames(const std::string& platforms) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= platforms.size()) {
    // For the last entry find returns npos, which min turns into the size; start then becomes size
    // + 1 and ends the loop.
    const std::size_t end = std::min(platforms.find(';', start), platforms.size());
    const std::string entry = platforms.substr(start, end - start);
    if (!entry.empty()) names.push_back(entry.substr(0, entry.find(':')));  // "xcb:option" is xcb
    start = end + 1;
  }
  return names;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

// The X11 socket folder keeps its default here; only a caller that fills in the structure itself
// can set another.
DisplayEnvironment CurrentDisplayEnvironment(const std::optional<std::string>& platform_argument,
                                             const std::optional<std::string>& display_argument) {
  DisplayEnvironment environment;
  environment.platform = platform_argument.value_or(Variable("QT_QPA_PLATFORM").value_or(std::string()));
  environment.x11 = display_argument ? display_argument : Variable("DISPLAY");
  environment.wayland = Variable("WAYLAND_DISPLAY");
  environment.runtime_folder = Variable("XDG_RUNTIME_DIR").value_or(std::string());
  return environment;
}

std::optional<std::string> MissingDisplay(const DisplayEnvironment& environment) {
  const std::vector<std::string> platforms = PlatformNames(environment.platform);
  // Without this case both platforms would be skipped below and the message would end after "no
  // display:" with no cause.
  if (platforms.empty() && !environment.x11 && !environment.wayland) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run it in a desktop session, or use "
           "--screenshot DIR to run the sheet without one)";
  }
  for (const std::string& platform : platforms) {
    // One such name anywhere in the list is enough: "xcb;offscreen" returns here before any
    // connection is tried.
    if (platform != "xcb" && platform != "wayland") return std::nullopt;
  }
  // Qt's default opens on whichever of the two is named and answers.
  const std::vector<std::string> tried = platforms.empty() ? std::vector<std::string>{"xcb", "wayland"} : platforms;
  std::vector<std::string> problems;
  for (const std::string& platform : tried) {
    std::optional<std::string> problem;
    if (platform == "xcb") {
      if (!environment.x11) {
        // When no platform was asked for, an unset variable is no problem in itself; the other
        // display decides.
        if (platforms.empty()) continue;
        problem = "the Qt platform is xcb and DISPLAY is not set";
      } else {
        problem = X11Problem(*environment.x11, environment.x11_socket_folder);
      }
    } else {
      if (!environment.wayland && platforms.empty()) continue;
      problem = WaylandProblem(environment.wayland.value_or("wayland-0"), environment.runtime_folder);
    }
    // The first display that answers settles it, and the problems gathered so far are dropped.
    if (!problem) return std::nullopt;
    // A platform listed twice, as in "xcb;xcb", is reported once.
    if (std::find(problems.begin(), problems.end(), *problem) == problems.end()) problems.push_back(*problem);
  }
  std::string message = "no display:";
  for (std::size_t i = 0; i < problems.size(); ++i) message += (i == 0 ? " " : "; ") + problems[i];
  return message;
}

}  // namespace gui
