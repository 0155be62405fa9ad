// SPDX-License-Identifier: Apache-2.0
// The log of the messages that the plug-in shows in message boxes while a command runs, such as
// the notice that opens every job. It is the file "tarken.log" beside the settings store, so each
// store keeps its own, next to its spool folders.
//
// Each message is one line, appended with one write so that many processes may log at once:
//   2026-12-23T18:04:05Z info tarken[4242] print "Printer": Init: OEM Open job
// A message box with a stop icon is logged as an error, one with an exclamation mark as a warning,
// any other as info. Errors and warnings also go to standard error as "caption: text"; info goes
// there only when the log echoes (tarken -v). The file is created readable by its owner only,
// since it lies beside the store that holds the job password; message boxes never carry it.
// A log that cannot be written costs no message: it goes to standard error instead, with the cause,
// and the command goes on. A log file, or a folder on its way, that another user made in a shared
// sticky folder is not written (platform/link_target.h), as that user would read the messages.
//
// The log is bounded: a line that finds it at kMessageLogLimit bytes or more first moves it to
// "tarken.log.1" (replacing the one before) and starts a new one, so the two take at most about
// twice the limit. Processes that log at once agree through a lock on the log, so that one moves it
// and the others write into the new one.
#pragma once

#include <string>

#include "platform/message_box.h"
#include "platform/posix_io.h"
#include "platform/types.h"

namespace tarken::host {

// <store folder>/tarken.log.
TARKEN_API std::string MessageLogPath(const std::string& store_path);

inline constexpr long long kMessageLogLimit = 1 << 20;

class TARKEN_API MessageLog final : public platform::MessageBoxPresenter {
 public:
  // `context` names who logs, e.g. `print "Printer"`. Nothing is opened until the first message.
  MessageLog(std::string path, std::string context, bool echo);
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // Logs the message and answers OK, as a box with one OK button does.
  int Present(HWND owner, const char* text, const char* caption, UINT style) override;

 private:
  bool Open();
  void RotateIfFull();

  std::string path_;
  std::string context_;
  bool echo_;
  platform::FileDescriptor fd_;
  bool failed_ = false;
};

}  // namespace tarken::host
