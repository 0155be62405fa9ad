// SPDX-License-Identifier: Apache-2.0
// What the tests of one page of model 10's sheet share: records made from the first-time defaults
// with a few fields set, and a sheet fixture bound to one page by its caption and its procedure,
// with the checks that every such page passes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "options/job_options.h"
#include "platform/dialog_procedure.h"
#include "platform/types.h"
#include "platform/window_tree.h"
#include "tests/support/sheet_under_test.h"

namespace test_support {

// A field and the number a record holds in it.
struct FieldValue {
  options::Field field;
  int value;
};

void SetWords(options::JobOptions& record, std::initializer_list<FieldValue> values);

// The model's first-time defaults with the fields set.
options::JobOptions RecordWith(std::initializer_list<FieldValue> values, int model = 10);

class PageFixture : public SheetFixture {
 protected:
  // `procedure` is the page's export, called directly where a test sends the page alone a message.
  PageFixture(std::string title, DLGPROC procedure) : title_(std::move(title)), procedure_(procedure) {}

  using SheetFixture::Control;
  using SheetFixture::ExpectListNotificationsMarkChanged;

  // The page's control; fails the test when there is none.
  HWND Control(int id) const { return Control(title_, id); }
  platform::WindowInfo Describe(int id) const { return *platform::DescribeWindow(Control(id)); }
  int16_t StoredValue(options::Field field) const { return options::Signed(Stored(), field); }

  // Sends PSN_APPLY to this page alone (the sheet's Apply reaches every page); the page's answer.
  BOOL ApplyThisPage() const;

  // After the page's Defaults: the sheet is marked changed with nothing stored, and a Cancel stores
  // nothing either, the host still holding `stored`.
  void ExpectDefaultsShownOnlyUntilCancelled(const options::JobOptions& stored);
  // The sheet opened on `stored` and applied with nothing changed stores `stored` as it was.
  void ExpectApplyWithNothingChangedKeeps(const options::JobOptions& stored);
  void ExpectListNotificationsMarkChanged(std::initializer_list<int> lists, const options::JobOptions& stored) {
    ExpectListNotificationsMarkChanged(title_, lists, stored);
  }
  // A command from each id, none of them in the page's list, is answered TRUE and leaves a freshly
  // opened sheet unchanged.
  void ExpectUnlistedCommandsChangeNothing(std::initializer_list<int> ids);

 private:
  std::string title_;
  DLGPROC procedure_;
};

}  // namespace test_support
