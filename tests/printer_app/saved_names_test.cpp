// SPDX-License-Identifier: Apache-2.0
// A state saved by the earlier version, read with this version's names.
#include "printer_app/saved_names.h"

#include <gtest/gtest.h>

namespace tarken::printer_app {
namespace {

constexpr const char* kEarlier =
    "NextPrinterID 4\n"
    "<Printer driver=\"tarken-copier-10\" id=\"1\" name=\"ten\" uri=\"socket://copier\">\n"
    "output-bin-default mailbox-bin3\n"
    "sides-default two-sided-short-edge\n"
    "press-profile-default custom3\n"
    "white-point-default more-blue9300\n"
    "gamma-default 2.2\n"
    "doc-comment-default custom3\n"
    "seps-default sepia\n"
    "</Printer>\n"
    "<Printer driver=\"tarken-copier-1\" id=\"2\" name=\"one\" uri=\"socket://copier\">\n"
    "sides-default one-sided\n"
    "duplex-flag-default duplex-no-tumble\n"
    "</Printer>\n"
    "<Printer driver=\"another-driver\" id=\"3\" name=\"other\" uri=\"socket://other\">\n"
    "press-profile-default custom3\n"
    "</Printer>\n";

constexpr const char* kUpgraded =
    "NextPrinterID 4\n"
    "<Printer driver=\"tarken-copier-10\" id=\"1\" name=\"ten\" uri=\"socket://copier\">\n"
    "output-bin-default mailbox-bin-3\n"
    "sides-default two-sided-short-edge\n"
    "press-profile-default custom-3\n"
    "white-point-default more-blue-9300\n"
    "gamma-default 2.2\n"
    "doc-comment-default custom3\n"
    "seps-default sepia\n"
    "</Printer>\n"
    "<Printer driver=\"tarken-copier-1\" id=\"2\" name=\"one\" uri=\"socket://copier\">\n"
    "sides-default two-sided-long-edge\n"
    "</Printer>\n"
    "<Printer driver=\"another-driver\" id=\"3\" name=\"other\" uri=\"socket://other\">\n"
    "press-profile-default custom3\n"
    "</Printer>\n";

// Choices take this version's keywords, the on/off duplex's default becomes the sides default;
// texts, bad values and other drivers' printers stay as they were, and a state of this version
// stays as it is.
TEST(SavedNamesTest, AnEarlierVersionsNamesAreReadAsThisVersionsNames) {
  int changed = 0;
  EXPECT_EQ(UpgradeSavedNames(kEarlier, changed), kUpgraded);
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(UpgradeSavedNames(kUpgraded, changed), kUpgraded);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace tarken::printer_app
