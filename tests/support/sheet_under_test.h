// SPDX-License-Identifier: Apache-2.0
// The plug-in's property sheet on the recording host: a session, the page records that
// OEMGETPROPERTYPAGES fills, and the platform's sheet made from them, so tests can click the
// pages as a user would.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "platform/property_sheet.h"
#include "platform/property_sheet_page.h"
#include "tests/support/session_fixture.h"

namespace test_support {

class SheetFixture : public SessionFixture {
 protected:
  // Fills the page records and opens the sheet on them; the record passed is stored first.
  void OpenSheet(const options::JobOptions& stored);
  void OpenSheet() { OpenSheet(options::FirstTimeDefaults(10)); }
  void CloseSheet() { sheet_.reset(); }

  // The page whose caption is `title`; fails the test when there is none.
  HWND Page(const std::string& title) const;
  HWND Control(const std::string& page, int id) const;

  // What the host holds, as a record.
  options::JobOptions Stored() const;
  void Store(const options::JobOptions& record);

  // The recording host's calls of one callback since the last ClearCalls.
  std::vector<recording_host::Call> CallsOf(const std::string& callback) const;

  // Cancels the sheet and checks that no slot was written, the host still holds `stored` and the
  // pages asked the host to revert.
  void CancelAndExpectNothingStored(const options::JobOptions& stored);

  // Opening each list, or moving the focus to it, marks a freshly opened sheet changed: every
  // notification from a listed control counts.
  void ExpectListNotificationsMarkChanged(const std::string& page, std::initializer_list<int> lists,
                                          const options::JobOptions& stored);

  std::vector<PROPSHEETPAGE> records_;
  std::unique_ptr<platform::PropertySheet> sheet_;
};

}  // namespace test_support
