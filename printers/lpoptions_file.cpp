// SPDX-License-Identifier: Apache-2.0
#include "printers/lpoptions_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "cups/job_option_string.h"

namespace tarken::printers {
namespace {

// Reads, edits and replaces lpoptions files. A change runs as in SetUserDefaultDestination: take
// OptionsFileLock, Read the file, edit its lines in memory, write Text through
// OptionsFileReplacement, then Replace. The lock must be held from before the read until after the
// rename, or a change made by another holder in between would be lost. Lines that are not edited
// keep their text, so comments and unknown lines survive.
constexpr const char* kLockName = ".lpoptions.lock";
// Lies in the folder of the file it replaces, because rename works only within one file system.
// The name is fixed, so only the holder of the lock may write it.
constexpr const char* kNewName = ".lpoptions.tarken-new";
constexpr mode_t kNewFileMode = 0644;  // what libcups gives a new lpoptions
constexpr mode_t kFolderMode = 0700;
// An options file is a few lines; anything this large is not one.
constexpr std::size_t kLargestFile = 4 << 20;
constexpr std::string_view kDest = "Dest";
constexpr std::string_view kDefault = "Default";

std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The error is passed in, because a cleanup before the call, such as an unlink, may change errno.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(error));
}

// Has no newline, as std::getline has already taken it off the line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The next word of the line from `at`, which is left after it and the white space behind it.
std::string_view NextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsSpace(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !IsSpace(line[at])) ++at;
  // An empty view means that no word was left. The view points into `line` and must not outlive
  // it.
  return line.substr(start, at - start);
}

// A value as cupsParseOptions reads it back: quoted, with a backslash before a quote or a
// backslash, when it holds anything that would end or change it.
std::string Quoted(const std::string& value) {
  // A value such as a "b" is written as "a \"b\"". An empty value needs no quotes and leaves just
  // the name and the equals sign.
  if (value.find_first_of(" \t\r\n\f\v\"'\\{}") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// The whole file; empty when it is not there (or, `unreadable_is_empty`, may not be read).
std::string ReadWhole(const std::string& path, bool unreadable_is_empty) {
  const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    // ENOTDIR means that a part of the path is no folder, so the file cannot be there either.
    if (errno == ENOENT || errno == ENOTDIR || (unreadable_is_empty && errno == EACCES)) return {};
    Fail("read", path, errno);
  }
  std::string text;
  char block[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", path, errno);
    if (got == 0) return text;
    // Checked before the append, so the text never grows beyond 4 << 20 = 4194304 bytes.
    if (text.size() + static_cast<std::size_t>(got) > kLargestFile) Fail("read", path, EFBIG);
    text.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string UserOptionsPath() { return HomeFolder() + "/.cups/lpoptions"; }

std::string MachineOptionsPath() {
  const char* root = std::getenv("CUPS_SERVERROOT");
  return std::string(root != nullptr && *root != '\0' ? root : "/etc/cups") + "/lpoptions";
}

// The user's file wins, and the machine's is read only when the user's names no default. A file
// that may not be read counts as one without a default.
std::optional<std::string> DefaultDestinationInFiles() {
  if (std::optional<std::string> named = OptionsFile::ReadIfPermitted(UserOptionsPath()).DefaultDestination()) {
    return named;
  }
  return OptionsFile::ReadIfPermitted(MachineOptionsPath()).DefaultDestination();
}

void SetUserDefaultDestination(const std::string& destination) {
  const std::string path = UserOptionsPath();
  const OptionsFileLock lock(path);
  OptionsFile file = OptionsFile::Read(path);
  // Compared as Text() before and after the edit, so naming the present default again writes
  // nothing.
  const std::string old_text = file.Text();
  file.SetDefaultDestination(destination);
  if (file.Text() == old_text) return;
  OptionsFileReplacement(path, file.Text()).Replace();
}

OptionsFile OptionsFile::Read(const std::string& path) { return Parse(path, ReadWhole(path, false)); }

OptionsFile OptionsFile::ReadIfPermitted(const std::string& path) { return Parse(path, ReadWhole(path, true)); }

OptionsFile OptionsFile::Parse(const std::string& path, const std::string& text) {
  OptionsFile file;
  file.path_ = path;
  std::istringstream in(text);
  for (std::string read; std::getline(in, read);) {
    // A line starts with its text alone. An empty keyword marks one that is not understood, which
    // the lookups and setters pass over and Text() gives back as read.
    Line line{read, {}, {}, {}};
    std::size_t at = 0;
    const std::string_view keyword = NextWord(read, at);
    const std::string_view destination = NextWord(read, at);
    if ((keyword == kDest || keyword == kDefault) && !destination.empty()) {
      line.keyword = keyword;
      line.destination = destination;
      for (cups::JobOption& option : cups::ParseJobOptions(std::string_view(read).substr(at))) {
        line.options.emplace_back(std::move(option.name), std::move(option.value));
      }
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

std::string OptionsFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    // An entry is written from its fields only when its text is empty, so whoever changes a field
    // must clear the text as well.
    if (line.keyword.empty() || !line.text.empty()) {
      text += line.text + "\n";
      continue;
    }
    text += line.keyword + " " + line.destination;
    for (const auto& [name, value] : line.options) text += " " + name + "=" + Quoted(value);
    text += "\n";
  }
  return text;
}

// Matches the whole name, with its case and instance: "office" does not find "office/draft". Of
// several lines for one destination the first counts.
std::optional<std::size_t> OptionsFile::FindLine(const std::string& destination) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].keyword.empty() && lines_[i].destination == destination) return i;
  }
  return std::nullopt;
}

std::optional<std::string> OptionsFile::DefaultDestination() const {
  for (const Line& line : lines_) {
    // Cuts off the instance, so "office/draft" gives "office"; without a slash, find returns npos
    // and the whole name stays.
    if (line.keyword == kDefault) return line.destination.substr(0, line.destination.find('/'));
  }
  return std::nullopt;
}

NamedValues OptionsFile::Options(const std::string& destination) const {
  const std::optional<std::size_t> line = FindLine(destination);
  return line ? lines_[*line].options : NamedValues();
}

// Replaces the destination's whole set of options; those not in `options` are dropped.
void OptionsFile::SetOptions(const std::string& destination, const NamedValues& options) {
  const std::optional<std::size_t> found = FindLine(destination);
  if (!found) {
    if (!options.empty()) lines_.push_back({{}, std::string(kDest), destination, options});
    return;
  }
  Line& line = lines_[*found];
  // Equal options leave the line's text alone, and with it its own spacing and quoting.
  if (line.options == options) return;
  line.options = options;
  line.text.clear();
  // A Dest line without options says nothing and goes. A Default line stays, because it still
  // names the default.
  if (line.keyword == kDest && options.empty()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*found));
}

// An empty destination leaves the file without a default.
void OptionsFile::SetDefaultDestination(const std::string& destination) {
  // The default's line no longer says so; without options of its own it goes, as libcups leaves it.
  std::erase_if(lines_, [&](const Line& line) {
    // Must run before the loop below, which turns the remaining Default lines into Dest lines and
    // so hides which ones they were.
    return line.keyword == kDefault && line.destination != destination && line.options.empty();
  });
  for (Line& line : lines_) {
    const bool is_default = !destination.empty() && line.destination == destination;
    const std::string_view keyword = is_default ? kDefault : kDest;
    // Passes over lines that are not understood and those that already have the right keyword,
    // which keep their text.
    if (line.keyword.empty() || line.keyword == keyword) continue;
    line.keyword = keyword;
    line.text.clear();
  }
  if (!destination.empty() && !FindLine(destination)) lines_.push_back({{}, std::string(kDefault), destination, {}});
}

// Locks a file of its own rather than the options file: Replace puts a new file at that path, and
// a lock on the old one would not keep out a process that opens the new one.
OptionsFileLock::OptionsFileLock(const std::string& path) {
  const std::string folder = Folder(path);
  const std::string lock_path = platform::JoinPath(folder, kLockName);
  const auto fail = [&](int error) {
    throw std::runtime_error("cannot lock " + path + " for a change (" + lock_path + "): " + std::strerror(error));
  };
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) fail(errno);
  lock_.reset(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock_.get() < 0) fail(errno);
  // Waits until the present holder lets go; a signal only starts the wait again.
  while (::flock(lock_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) fail(errno);
  }
}

// Writes the complete new file beside the old one. Nothing at `path` changes before Replace.
OptionsFileReplacement::OptionsFileReplacement(const std::string& path, const std::string& text)
    : path_(path), new_path_(platform::JoinPath(Folder(path), kNewName)) {
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  // A file left by a process that died is only waste: the lock says that no one writes it now.
  ::unlink(new_path_.c_str());
  // When a file exists, the new one starts as 0600, so that no one else can open it before it has
  // the old owner and mode.
  platform::FileDescriptor file(
      ::open(new_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : kNewFileMode));
  // Keeps the first failure; each later step runs only while it is 0.
  int error = file.get() < 0 ? errno : 0;
  if (error == 0 && exists) {
    // The file stays whose it was, readable by whom it was.
    if (::geteuid() == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
      error = errno;
    }
    // Comes after fchown, which may clear set-ID bits, and is not cut down by the umask as the
    // mode given to open is.
    if (error == 0 && ::fchmod(file.get(), old.st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) error = platform::WriteAll(file.get(), text.data(), text.size());
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (error == 0) error = platform::SyncFile(file.get());
  // Released first, so that the descriptor is closed once and an error of the close is still seen.
  if (error == 0) error = platform::CloseDescriptor(file.release());
  // The destructor does not run for a constructor that throws, so the new file is removed here.
  if (error != 0) {
    ::unlink(new_path_.c_str());
    Fail("write", path, error);
  }
}

// Without a successful Replace the new file is dropped and the old one stays as it was.
OptionsFileReplacement::~OptionsFileReplacement() {
  if (!replaced_) ::unlink(new_path_.c_str());
}

void OptionsFileReplacement::Replace() {
  // The rename is atomic: a reader opens either the whole old file or the whole new one.
  if (::rename(new_path_.c_str(), path_.c_str()) != 0) Fail("write", path_, errno);
  replaced_ = true;
  // Syncing the folder makes the rename itself last through a crash. A folder that cannot be
  // opened is no error, since the file is already replaced.
  const platform::FileDescriptor folder(::open(Folder(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) platform::SyncFolder(folder.get());
}

}  // namespace tarken::printers
