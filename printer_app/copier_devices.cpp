// SPDX-License-Identifier: Apache-2.0
#include "printer_app/copier_devices.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/posix_io.h"

namespace tarken::printer_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Carries PAPPL's print jobs to a copier's TCP port or into a file. Opening a device only checks
// its URI and attaches a DeviceState; BeginDeviceJob names the job, the first WriteDevice connects
// or opens the file, and EndDeviceJob flushes, lets go of the descriptor and reports whether the
// job went through. DeviceState holds the descriptor and the failure flag that these steps share.
// Waits for a descriptor go through WaitFor, which watches the timeout and the job's cancellation.
constexpr int kDefaultSocketPort = 9100;
// Both the longest single poll and the pause between connection tries, so it bounds how late a
// cancellation is noticed.
constexpr int kPollMilliseconds = 1000;

// The device callbacks receive no pointer to the settings, so they are kept here. Until
// RegisterCopierDevices assigns them, the folder is empty and the timeout is 30 seconds.
DeviceSettings& Settings() {
  static DeviceSettings settings;
  return settings;
}

struct DeviceTarget {
  std::string scheme;
  std::string host;
  int port = 0;
  std::string path;
};

std::optional<DeviceTarget> ParseUri(const std::string& uri, std::string& why) {
  std::array<char, 32> scheme{};
  std::array<char, 256> user{}, host{}, resource{};
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme.data(), scheme.size(), user.data(), user.size(),
                      host.data(), host.size(), &port, resource.data(), resource.size()) < HTTP_URI_STATUS_OK) {
    why = "the device URI " + uri + " is not a URI";
    return std::nullopt;
  }
  DeviceTarget target{scheme.data(), host.data(), port, resource.data()};
  if (const std::size_t query = target.path.find('?'); query != std::string::npos) target.path.resize(query);
  return target;
}

// Empty when a file device's path lies inside the folder that file devices are allowed in.
std::string WhyNotAFile(const std::string& path) {
  const std::string& folder = Settings().file_folder;
  if (folder.empty()) {
    return "file:// devices are off: the server's option file-device-folder names the folder they may write in";
  }
  std::error_code error;
  // weakly_canonical resolves links and accepts trailing parts that do not exist yet, so both
  // sides are compared in resolved form.
  const fs::path allowed = fs::weakly_canonical(folder, error);
  // A folder device is checked itself, a file device by the folder it is in.
  const fs::path wanted = fs::path(path).lexically_normal();
  const fs::path folder_of =
      fs::weakly_canonical(fs::is_directory(wanted, error) ? wanted : wanted.parent_path(), error);
  // With the folder /srv/out, the file /srv/out/a.ps gives "." and passes, while /srv/x.ps gives
  // ".." and is refused. Comparing whole components also refuses /srv/out2/a.ps, which a text
  // prefix would let through.
  const fs::path relative = folder_of.lexically_relative(allowed);
  if (error || relative.empty() || *relative.begin() == "..") {
    return "the file device " + path + " lies outside the folder " + folder + " that file devices may write in";
  }
  return {};
}

// One job's connection or file, made at its first byte.
struct DeviceState {
  DeviceTarget target;
  platform::FileDescriptor fd;
  pappl_job_t* job = nullptr;
  // A write of the job failed. PAPPL's device buffers what it is given and drops the error of a
  // write that its flush makes, so the job's end asks here.
  bool failed = false;
};

// Valid only after OpenDevice has succeeded and until CloseDevice deletes the state.
DeviceState& StateOf(pappl_device_t* device) { return *static_cast<DeviceState*>(papplDeviceGetData(device)); }

bool Cancelled(const DeviceState& state) { return state.job != nullptr && papplJobIsCanceled(state.job); }

// Waits until the descriptor is ready for `events`; false when the timeout passes without it or
// the job is cancelled.
bool WaitFor(pappl_device_t* device, int fd, short events) {
  // The deadline starts anew at each call, so it limits one wait, not the whole job.
  const auto give_up = Clock::now() + Settings().timeout;
  for (;;) {
    pollfd entry{fd, events, 0};
    // An error or a hang-up also makes poll return above 0, so true means only that the caller's
    // next call has something to report. A poll interrupted by a signal falls through to the
    // checks below.
    if (::poll(&entry, 1, kPollMilliseconds) > 0) return true;
    if (Cancelled(StateOf(device))) {
      papplDeviceError(device, "The job was cancelled while the device waited.");
      return false;
    }
    if (Clock::now() > give_up) {
      papplDeviceError(device, "The device took nothing for %lld seconds.",
                       static_cast<long long>(Settings().timeout.count()));
      return false;
    }
  }
}

// One try at each of the copier's addresses.
bool TryConnect(pappl_device_t* device, const addrinfo* addresses, DeviceState& state) {
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    // Non-blocking, so that connect and later writes return at once and the waiting happens in
    // WaitFor, where a cancellation is seen.
    platform::FileDescriptor fd(::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) continue;
    if (::connect(fd.get(), address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) continue;
    // A timeout or a cancellation ends the whole try; the remaining addresses are skipped.
    if (!WaitFor(device, fd.get(), POLLOUT)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // Writable means only that the attempt has ended; SO_ERROR tells whether it connected.
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) continue;
    state.fd = std::move(fd);
    return true;
  }
  return false;
}

// Connects, trying again each second while the copier refuses (it may be restarting), until the
// device timeout or the job's cancellation.
bool ConnectSocket(pappl_device_t* device, DeviceState& state) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(state.target.port > 0 ? state.target.port : kDefaultSocketPort);
  // A name that does not resolve fails the job at once; only connecting is repeated.
  if (const int error = ::getaddrinfo(state.target.host.c_str(), port.c_str(), &hints, &found); error != 0) {
    papplDeviceError(device, "Cannot find the copier %s: %s", state.target.host.c_str(), ::gai_strerror(error));
    return false;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
  const auto give_up = Clock::now() + Settings().timeout;
  while (!TryConnect(device, found, state)) {
    if (Cancelled(state) || Clock::now() > give_up) {
      papplDeviceError(device, "Cannot connect to the copier %s:%s within %lld seconds.", state.target.host.c_str(),
                       port.c_str(), static_cast<long long>(Settings().timeout.count()));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
  }
  return true;
}

bool OpenFile(pappl_device_t* device, DeviceState& state) {
  std::string path = state.target.path;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    // Job 17 of printer 2, sent to the folder /srv/out, goes to /srv/out/p2-j17.ps.
    const std::string job = state.job != nullptr
                                ? "p" + std::to_string(papplPrinterGetID(papplJobGetPrinter(state.job))) + "-j" +
                                      std::to_string(papplJobGetID(state.job))
                                : "job";
    path += "/" + job + ".ps";
  }
  // O_APPEND puts a job after what the file already holds; O_NOFOLLOW makes the open fail when the
  // last component is a link.
  state.fd.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0640));
  if (state.fd.get() < 0) {
    papplDeviceError(device, "Cannot open the file device %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

bool OpenDevice(pappl_device_t* device, const char* device_uri, const char*) {
  std::string why;
  std::optional<DeviceTarget> target = ParseUri(device_uri, why);
  // Checked here as well, because a printer loaded from the saved state keeps its URI even when
  // the driver callback finds it unacceptable.
  if (target && target->scheme == "file") why = WhyNotAFile(target->path);
  if (!target || !why.empty()) {
    papplDeviceError(device, "%s", why.c_str());
    return false;
  }
  // Nothing is reached yet: a job connects at its first byte, so that a device that PAPPL opens
  // and never writes to holds no connection that a copier with one input would wait on.
  auto state = std::make_unique<DeviceState>();
  state->target = std::move(*target);
  papplDeviceSetData(device, state.release());
  return true;
}

void CloseDevice(pappl_device_t* device) { delete &StateOf(device); }

ssize_t ReadDevice(pappl_device_t*, void*, std::size_t) { return 0; }

// Makes a failure stick to the job until BeginDeviceJob clears it.
ssize_t Written(DeviceState& state, ssize_t result) {
  if (result < 0) state.failed = true;
  return result;
}

ssize_t WriteDevice(pappl_device_t* device, const void* buffer, std::size_t bytes) {
  DeviceState& state = StateOf(device);
  // Without this, a buffer that follows a failed connection would connect again, and the copier
  // would get a job without its beginning.
  if (state.failed) return -1;
  if (state.fd.get() < 0 && !(state.target.scheme == "socket" ? ConnectSocket(device, state) : OpenFile(device, state)))
    return Written(state, -1);
  const char* data = static_cast<const char*>(buffer);
  std::size_t left = bytes;
  while (left > 0) {
    const ssize_t count = ::write(state.fd.get(), data, left);
    // A write may take only part: if 3000 of 8192 bytes go, data moves on by 3000 and 5192 are
    // left.
    if (count > 0) {
      data += count;
      left -= static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      papplDeviceError(device, "The device failed: %s", std::strerror(errno));
      return Written(state, -1);
    }
    // Reached when the descriptor can take no more for now; a slow copier that keeps taking bytes
    // gets a new deadline each time.
    if (!WaitFor(device, state.fd.get(), POLLOUT)) return Written(state, -1);
  }
  return static_cast<ssize_t>(bytes);
}

pappl_preason_t DeviceStatus(pappl_device_t*) { return PAPPL_PREASON_NONE; }

}  // namespace

void RegisterCopierDevices(const DeviceSettings& settings) {
  // Stored before the schemes are registered, since the callbacks read them.
  Settings() = settings;
  for (const char* scheme : {"socket", "file"}) {
    papplDeviceAddScheme(scheme, std::strcmp(scheme, "file") == 0 ? PAPPL_DEVTYPE_FILE : PAPPL_DEVTYPE_SOCKET, nullptr,
                         OpenDevice, CloseDevice, ReadDevice, WriteDevice, DeviceStatus, nullptr);
  }
}

// No connection is tried, so a copier that is switched off still passes.
std::string WhyNotADevice(const std::string& device_uri) {
  std::string why;
  const std::optional<DeviceTarget> target = ParseUri(device_uri, why);
  if (!target) return why;
  if (target->scheme == "file") return WhyNotAFile(target->path);
  if (target->scheme != "socket")
    return "the device URI scheme " + target->scheme + ": is not offered (socket:// and file:// are)";
  return {};
}

// Must come before the job's first byte. The descriptor is left alone, as EndDeviceJob has already
// reset the previous job's.
void BeginDeviceJob(pappl_device_t* device, pappl_job_t* job) {
  DeviceState& state = StateOf(device);
  state.job = job;
  state.failed = false;
}

bool EndDeviceJob(pappl_device_t* device) {
  // The flush can run WriteDevice, which may only now connect for a short job, or fail; the flag
  // and the descriptor are therefore read after it.
  papplDeviceFlush(device);
  DeviceState& state = StateOf(device);
  bool whole = !state.failed;
  // A job that wrote nothing has no descriptor and skips the wait.
  if (state.fd.get() >= 0 && state.target.scheme == "socket") {
    // The copier has the whole job once it ends the connection after our end of it.
    ::shutdown(state.fd.get(), SHUT_WR);
    std::array<char, 4096> rest{};
    for (;;) {
      if (!WaitFor(device, state.fd.get(), POLLIN)) {
        whole = false;
        break;
      }
      // Whatever the copier sends back is dropped; only a read of 0, its end of the connection,
      // finishes the loop with the result unchanged.
      const ssize_t count = ::read(state.fd.get(), rest.data(), rest.size());
      if (count == 0) break;
      if (count < 0 && errno != EINTR && errno != EAGAIN) {
        whole = false;
        break;
      }
    }
  }
  // With no descriptor left, the next job's first write connects or opens anew.
  state.fd.reset();
  state.job = nullptr;
  return whole;
}

}  // namespace tarken::printer_app
