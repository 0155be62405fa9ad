// SPDX-License-Identifier: Apache-2.0
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks opening, querying and closing registry keys against values placed there by
// SetRegistryText and SetRegistryValue. The registry is shared between tests, so the fixture
// clears it around each one and seeds a single "Driver" value under this path. Handles opened by a
// test must be closed before it ends, because TearDown expects the count of open keys to be zero.
constexpr const char* kDrivers = "System\\Print\\Drivers";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ClearRegistry();
    platform::SetRegistryText(HKEY_LOCAL_MACHINE, kDrivers, "Driver", "driver.so");
  }
  void TearDown() override {
    // Counted before the registry is cleared, so that clearing cannot influence the number.
    EXPECT_EQ(platform::testing::OpenRegistryKeys(), 0u) << "every key a test opens is closed";
    platform::testing::ClearRegistry();
  }

  // A failed opening is reported but does not stop the test. A null path opens the key that "from"
  // already names, under a new handle.
  static HKEY Open(HKEY from, const char* path) {
    HKEY key = 0;
    EXPECT_EQ(RegOpenKey(from, path, &key), ERROR_SUCCESS) << path;
    return key;
  }
};

TEST_F(RegistryTest, KeyPathsOpenWhateverTheirCaseAndSeparators) {
  struct Case {
    const char* path;
    DWORD result;
  };
  // Setting the one seeded value also created the keys above it, so "System" opens by itself.
  // Parts of a path must match whole: "System\\Prin" is not found although "System\\Print" exists.
  const Case cases[] = {
      {"System\\Print\\Drivers", ERROR_SUCCESS},
      {"SYSTEM\\print\\DRIVERS", ERROR_SUCCESS},
      {"System\\\\Print\\Drivers\\", ERROR_SUCCESS},
      {"\\System\\Print", ERROR_SUCCESS},
      {"System", ERROR_SUCCESS},
      {"System\\Print\\Drivers\\Model", ERROR_FILE_NOT_FOUND},
      {"System\\Prin", ERROR_FILE_NOT_FOUND},
      {"Software", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Starts non-zero, so the check below proves that a failed opening sets the key to 0.
    HKEY key = 0xDEAD;
    EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, c.path, &key), c.result) << c.path;
    if (c.result != ERROR_SUCCESS) {
      EXPECT_EQ(key, 0u) << c.path;
      continue;
    }
    EXPECT_NE(key, 0u);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, KeysOpenFromOpenKeysAndEachOpeningIsAHandleOfItsOwn) {
  const HKEY system = Open(HKEY_LOCAL_MACHINE, "System");
  const HKEY drivers = Open(system, "Print\\Drivers");
  const HKEY again = Open(drivers, nullptr);
  EXPECT_NE(drivers, again);
  // Closes one of two handles to the same key; the queries below show that the other keeps
  // working.
  EXPECT_EQ(RegCloseKey(drivers), ERROR_SUCCESS);

  DWORD size = 64;
  char text[64];
  EXPECT_EQ(RegQueryValueEx(drivers, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_INVALID_HANDLE)
      << "a closed handle stops naming its key at once";
  EXPECT_EQ(RegQueryValueEx(again, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "driver.so");
  EXPECT_EQ(RegCloseKey(drivers), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(system), ERROR_SUCCESS);

  HKEY key = 0xDEAD;
  EXPECT_EQ(RegOpenKey(drivers, "", &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(RegOpenKey(0x80000001, "System", &key), ERROR_INVALID_HANDLE) << "a root the registry does not keep";
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "System", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, QueriesCopyTheValueOnlyWhenItFits) {
  platform::SetRegistryValue(HKEY_LOCAL_MACHINE, kDrivers, "Raw", REG_BINARY, std::vector<BYTE>{'a', 'b', 'c'});
  const HKEY key = Open(HKEY_LOCAL_MACHINE, kDrivers);
  struct Case {
    const char* name;
    DWORD room;
    DWORD result;
    DWORD size_after;
    const char* data_after;  // the 12-byte buffer, which starts as "xxxxxxxxxxx"
  };
  // "driver.so" is 9 characters plus a terminator: room for 10 succeeds, while 9 gives
  // ERROR_MORE_DATA, reports 10 and copies nothing. For a missing value the size keeps the 12 it
  // came in with.
  const Case cases[] = {
      {"Driver", 12, ERROR_SUCCESS, 10, "driver.so"},
      {"DRIVER", 10, ERROR_SUCCESS, 10, "driver.so"},
      {"Driver", 9, ERROR_MORE_DATA, 10, "xxxxxxxxxxx"},
      {"Driver", 0, ERROR_MORE_DATA, 10, "xxxxxxxxxxx"},
      {"Raw", 12, ERROR_SUCCESS, 3, "abcxxxxxxxx"},  // no NUL is added to a value that lacks one
      {"Data File", 12, ERROR_FILE_NOT_FOUND, 12, "xxxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    char data[12] = "xxxxxxxxxxx";
    DWORD size = c.room;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size), c.result)
        << c.name << " in " << c.room;
    EXPECT_EQ(size, c.size_after) << c.name << " in " << c.room;
    EXPECT_STREQ(data, c.data_after) << c.name << " in " << c.room;
    // The type is filled in even when the data does not fit, so only the missing value is exempt.
    if (c.result != ERROR_FILE_NOT_FOUND) {
      EXPECT_EQ(type, std::string(c.name) == "Raw" ? REG_BINARY : REG_SZ);
    }
  }

  // With a null buffer a size of 0 means success, unlike the table row that passes a real buffer
  // with no room and gets ERROR_MORE_DATA.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Driver", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u) << "without a buffer the query gives the size";
  char data[12];
  EXPECT_EQ(RegQueryValueEx(key, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(data), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, SettingAValueMakesItsKeysAndReplacesAnEarlierOne) {
  // "New Model" does not exist yet and is created on the way. The odd capitals check that the new
  // key lands under the existing ones.
  EXPECT_TRUE(platform::SetRegistryText(HKEY_LOCAL_MACHINE, "System\\PRINT\\Drivers\\New Model", "driver", "new.so"));
  EXPECT_FALSE(platform::SetRegistryText(0x80000001, "System", "Driver", "x"));
  const HKEY key = Open(HKEY_LOCAL_MACHINE, "system\\print\\drivers\\new model");
  char data[16];
  DWORD size = sizeof data;
  EXPECT_EQ(RegQueryValueEx(key, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_STREQ(data, "new.so");
  // The value name differs from "driver" only in case, so this replaces the earlier text instead
  // of adding a second value.
  platform::SetRegistryText(HKEY_LOCAL_MACHINE, "System\\Print\\Drivers\\New Model", "DRIVER", "newer.so");
  // The query wrote the stored size back, 7 for "new.so" with its terminator. "newer.so" needs 9,
  // so without this reset the next query would return ERROR_MORE_DATA.
  size = sizeof data;
  EXPECT_EQ(RegQueryValueEx(key, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_STREQ(data, "newer.so") << "an open key sees a value set after it was opened";
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

}  // namespace
