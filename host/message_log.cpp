// SPDX-License-Identifier: Apache-2.0
#include "host/message_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/store_location.h"
#include "platform/link_target.h"

namespace tarken::host {
namespace {

const char* LevelOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
      return "error";
    case MB_ICONEXCLAMATION:
      return "warning";
    default:
      return "info";
  }
}

// One line whatever the text holds: control characters become spaces.
std::string OneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}

// Whether the log's file as opened is the user's own or the folder owner's, not one that another
// user made in its place in a shared sticky folder (which would show them the messages).
bool OpenedOwnFile(const std::string& path, int fd) {
  struct stat opened {};
  struct stat folder {};
  if (::fstat(fd, &opened) != 0 || ::stat(StoreFolder(path).c_str(), &folder) != 0) return true;
  return platform::MayUseEntry(opened, folder, ::geteuid());
}

}  // namespace

std::string MessageLogPath(const std::string& store_path) {
  return (std::filesystem::path(StoreFolder(store_path)) / "tarken.log").string();
}

MessageLog::MessageLog(std::string path, std::string context, bool echo)
    : path_(std::move(path)), context_(OneLine(context.c_str())), echo_(echo) {}

// Under the log's lock: when the open log is still the file under its name and has reached the
// limit, it becomes the older log; when another process has moved it already, the one under the
// name is opened.
void MessageLog::RotateIfFull() {
  if (::flock(fd_.get(), LOCK_EX) != 0) return;
  struct stat open_log {};
  struct stat named {};
  const bool current =
      ::fstat(fd_.get(), &open_log) == 0 && ::stat(path_.c_str(), &named) == 0 && platform::SameFile(open_log, named);
  const bool full = current && open_log.st_size >= kMessageLogLimit;
  if (full) ::rename(path_.c_str(), (path_ + ".1").c_str());
  ::flock(fd_.get(), LOCK_UN);
  if (current && !full) return;
  fd_.reset();
  Open();
}

bool MessageLog::Open() {
  if (fd_.get() >= 0) return true;
  if (failed_) return false;
  // Nothing that another user planted on the log's way, or in its place, is written.
  std::string cause;
  if (const auto planted = platform::FindPlantedEntry(path_)) {
    cause = platform::DescribePlantedEntry(*planted);
  } else {
    fd_.reset(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd_.get() < 0) {
      cause = std::strerror(errno);
    } else if (!OpenedOwnFile(path_, fd_.get())) {
      cause = platform::DescribePlantedEntry({path_, S_IFREG});
      fd_.reset();
    }
  }
  if (cause.empty()) return true;
  failed_ = true;
  std::fprintf(stderr, "tarken: cannot write the log %s: %s; its messages go here\n", path_.c_str(), cause.c_str());
  return false;
}

int MessageLog::Present(HWND, const char* text, const char* caption, UINT style) {
  const char* level = LevelOf(style);
  const std::string message = OneLine(caption) + ": " + OneLine(text);
  const std::string line =
      UtcNow() + " " + level + " tarken[" + std::to_string(::getpid()) + "] " + context_ + ": " + message + "\n";
  bool logged = Open();
  if (logged) RotateIfFull();
  logged = logged && fd_.get() >= 0;
  // One write call for the line, so that lines of processes logging at once never interleave.
  const ssize_t written = logged ? ::write(fd_.get(), line.data(), line.size()) : 0;
  if (logged && written != static_cast<ssize_t>(line.size())) {
    logged = false;
    // A short write sets no errno; a full file system is its usual cause.
    const int error = written < 0 ? errno : ENOSPC;
    std::fprintf(stderr, "tarken: cannot write the log %s: %s\n", path_.c_str(), std::strerror(error));
  }
  if (!logged || echo_ || std::strcmp(level, "info") != 0) std::fprintf(stderr, "%s\n", message.c_str());
  return IDOK;
}

}  // namespace tarken::host
