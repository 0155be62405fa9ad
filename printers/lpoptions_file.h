// SPDX-License-Identifier: Apache-2.0
// The user's print service options file, as libcups keeps it: ~/.cups/lpoptions, one line per
// destination that has options of the user's own or is the user's default,
//
//   Dest copier Gamma=1.4 Screening=on
//   Default other ColorModel=Gray
//
// the options read as libcups's cupsParseOptions reads them. lpoptions and print dialogs write it
// with libcups, which takes no lock and rewrites it in place; tarken changes it only this way:
//
// - under its own lock, an flock on ".lpoptions.lock" beside it, held from the read that a change
//   is made from to the moment the change stands under the file's name, so that two tarken
//   processes never interleave;
// - atomically: the new text goes into ".lpoptions.tarken-new" in the same folder, is synced, and
//   is renamed over the file, which is never truncated in place: a kill at any moment leaves the
//   old file or the new one, and a failed write (a full disk) leaves the old one as it was;
// - keeping the file's mode (and, for root writing another user's file, its owner) and every line
//   it does not change byte for byte: other destinations', instances', comments.
//
// The machine's file ($CUPS_SERVERROOT/lpoptions, else /etc/cups/lpoptions), which libcups reads
// before the user's, is only read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_io.h"

namespace tarken::printers {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// ~/.cups/lpoptions: $HOME's, else the home of the user in the password database.
std::string UserOptionsPath();
// $CUPS_SERVERROOT/lpoptions, else /etc/cups/lpoptions.
std::string MachineOptionsPath();

// lp's default destination as the options files name it: the user's "Default" line, else the
// machine's; nothing when neither has one (then it is the server's default). Throws
// std::runtime_error for a file that cannot be read.
std::optional<std::string> DefaultDestinationInFiles();

// Makes the destination the user's default (lpoptions -d); an empty name: none of the user's own.
// Under the file's lock, atomically (OptionsFile, OptionsFileLock, OptionsFileReplacement).
// Throws std::runtime_error naming the file and the cause.
void SetUserDefaultDestination(const std::string& destination);

class OptionsFile {
 public:
  // The file as it stands; a file that is not there is an empty one. Throws std::runtime_error
  // "cannot read PATH: CAUSE".
  static OptionsFile Read(const std::string& path);
  // The same, except that a file this user may not read is an empty one, as libcups takes it: for
  // what is only read, never written back (the machine's file, the default destination).
  static OptionsFile ReadIfPermitted(const std::string& path);

  const std::string& path() const { return path_; }
  // The whole text, as it would be written.
  std::string Text() const;
  // The destination of the "Default" line, without its instance; nothing when there is none.
  std::optional<std::string> DefaultDestination() const;
  // The options of the destination's own line (not an instance's), in name order; empty when it
  // has none.
  NamedValues Options(const std::string& destination) const;

  // Gives the destination exactly these options, keeping its line's place (a line is added at the
  // end, and a "Dest" line without options is dropped, as libcups does).
  void SetOptions(const std::string& destination, const NamedValues& options);
  // Makes the destination the default ("Default" instead of "Dest"); an empty name: none.
  void SetDefaultDestination(const std::string& destination);

 private:
  struct Line {
    std::string text;         // as read, for a line that is not changed
    std::string keyword;      // "Dest" or "Default"; empty for any other line
    std::string destination;  // with "/INSTANCE" for an instance
    NamedValues options;
  };
  static OptionsFile Parse(const std::string& path, const std::string& text);
  std::optional<std::size_t> FindLine(const std::string& destination) const;

  std::string path_;
  std::vector<Line> lines_;
};

// The lock that tarken's changes of the file hold (above). Creates the file's folder (0700) when
// it is missing. Throws std::runtime_error naming the lock file and the cause.
class OptionsFileLock {
 public:
  explicit OptionsFileLock(const std::string& path);

 private:
  platform::FileDescriptor lock_;
};

// A new text for the file, written and synced beside it under the lock; nothing stands under the
// file's name until Replace. Dropped without Replace, it leaves the file as it was.
class OptionsFileReplacement {
 public:
  // Writes the text. Throws std::runtime_error "cannot write PATH: CAUSE", having left the file
  // as it was.
  OptionsFileReplacement(const std::string& path, const std::string& text);
  ~OptionsFileReplacement();
  OptionsFileReplacement(const OptionsFileReplacement&) = delete;
  OptionsFileReplacement& operator=(const OptionsFileReplacement&) = delete;

  // Puts the text in place under the file's name and syncs the folder. Throws std::runtime_error
  // with the cause, having left the file as it was.
  void Replace();

 private:
  std::string path_;
  std::string new_path_;
  bool replaced_ = false;
};

}  // namespace tarken::printers
