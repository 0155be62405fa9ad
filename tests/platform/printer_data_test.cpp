// SPDX-License-Identifier: Apache-2.0
#include "platform/printer_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stores printer values and reads them back through DRVGETPRINTERDATA, checking the result code,
// the reported size, the type and the bytes. The stored values outlive a single test, so the
// fixture clears them before and after each one and starts with a single text value for "Copier".
// The tests then vary the printer name, the value name, the room in the buffer and which pointers
// are null.
class PrinterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ClearPrinterData();
    platform::SetPrinterText("Copier", kPrinterDataModelName, "Model 10");
  }
  void TearDown() override { platform::testing::ClearPrinterData(); }
};

TEST_F(PrinterDataTest, NumberedValuesOfKnownPrintersAreCopiedWhenTheyFit) {
  struct Case {
    const char* printer;
    const char* value;
    DWORD room;
    DWORD result;
    DWORD needed_after;      // starts as 99
    const char* data_after;  // the buffer starts as "yyyyyyyyyyy"
  };
  // "Model 10" is 8 characters plus a terminator, so 9 bytes fit exactly, while 8 give
  // ERROR_MORE_DATA, report 9 and leave the buffer untouched.
  const Case cases[] = {
      {"Copier", MAKEINTRESOURCE(kPrinterDataModelName), 12, ERROR_SUCCESS, 9, "Model 10"},
      {"Copier", MAKEINTRESOURCE(kPrinterDataModelName), 9, ERROR_SUCCESS, 9, "Model 10"},
      {"Copier", MAKEINTRESOURCE(kPrinterDataModelName), 8, ERROR_MORE_DATA, 9, "yyyyyyyyyyy"},
      {"Copier", MAKEINTRESOURCE(3), 12, ERROR_FILE_NOT_FOUND, 99, "yyyyyyyyyyy"},
      {"Copier", "Model", 12, ERROR_FILE_NOT_FOUND, 99, "yyyyyyyyyyy"},
      {"copier", MAKEINTRESOURCE(kPrinterDataModelName), 12, ERROR_INVALID_PRINTER_NAME, 99, "yyyyyyyyyyy"},
      {"", MAKEINTRESOURCE(kPrinterDataModelName), 12, ERROR_INVALID_PRINTER_NAME, 99, "yyyyyyyyyyy"},
  };
  for (const Case& c : cases) {
    char data[12] = "yyyyyyyyyyy";
    DWORD needed = 99;
    DWORD type = 0;
    EXPECT_EQ(DRVGETPRINTERDATA(c.printer, c.value, &type, reinterpret_cast<BYTE*>(data), c.room, &needed), c.result)
        << c.printer << " in " << c.room;
    EXPECT_EQ(needed, c.needed_after) << c.printer << " in " << c.room;
    EXPECT_STREQ(data, c.data_after) << c.printer << " in " << c.room;
    // A needed size of 9 marks the rows whose value was found. The type is written for these even
    // when the data does not fit; the other rows leave it at 0.
    EXPECT_EQ(type, c.needed_after == 9 ? REG_SZ : 0u);
  }
  char data[12];
  EXPECT_EQ(DRVGETPRINTERDATA(nullptr, MAKEINTRESOURCE(2), nullptr, reinterpret_cast<BYTE*>(data), 12, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DRVGETPRINTERDATA("Copier", MAKEINTRESOURCE(2), nullptr, nullptr, 12, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(PrinterDataTest, AValueIsKeptAsGivenAndReplacedWhole) {
  const BYTE unterminated[] = {'A', 'B', 'C', 'D'};
  platform::SetPrinterData("Copier", kPrinterDataModelName, REG_BINARY, unterminated);
  // Seven z and a terminator: after four bytes are copied, the remaining "zzz" shows that nothing
  // was written past them.
  char data[8] = "zzzzzzz";
  DWORD type = 0;
  EXPECT_EQ(DRVGETPRINTERDATA("Copier", MAKEINTRESOURCE(2), &type, reinterpret_cast<BYTE*>(data), 8, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(data, "ABCDzzz") << "no terminator is added";
  EXPECT_EQ(type, REG_BINARY);
}

}  // namespace
