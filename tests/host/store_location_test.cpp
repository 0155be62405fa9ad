// SPDX-License-Identifier: Apache-2.0
#include "host/store_location.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tarken::host {
namespace {

// Sets or clears an environment variable for one scope and then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied into a string before Apply runs, because setenv may invalidate the
    // pointer that getenv returned. A variable that was not set leaves saved_ empty, and the
    // destructor then unsets it again.
    if (const char* old = std::getenv(name)) saved_ = old;
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(saved_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      // The 1 lets setenv replace an existing value; with 0 the old one would stay.
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(StoreLocationTest, DefaultStorePathFollowsTheEnvironment) {
  // TARKEN_STORE wins and is taken as it is, even when relative. An empty variable counts as
  // unset, and a relative XDG_DATA_HOME such as "data" is passed over for the folder under HOME.
  const struct {
    std::optional<std::string> store, data_home, home;
    std::string expected;
  } cases[] = {
      {"/srv/s.db", "/data", "/home/ann", "/srv/s.db"},
      {"relative.db", std::nullopt, "/home/ann", "relative.db"},
      {"", "/data", "/home/ann", "/data/tarken/settings.db"},
      {std::nullopt, "/data", "/home/ann", "/data/tarken/settings.db"},
      {std::nullopt, "", "/home/ann", "/home/ann/.local/share/tarken/settings.db"},
      {std::nullopt, "data", "/home/ann", "/home/ann/.local/share/tarken/settings.db"},
      {std::nullopt, std::nullopt, "/home/ann", "/home/ann/.local/share/tarken/settings.db"},
  };
  for (const auto& entry : cases) {
    // The three guards end with each pass, so no case sees the variables of the one before.
    ScopedEnvironment store("TARKEN_STORE", entry.store);
    ScopedEnvironment data_home("XDG_DATA_HOME", entry.data_home);
    ScopedEnvironment home("HOME", entry.home);
    EXPECT_EQ(DefaultStorePath(), entry.expected);
  }
}

TEST(StoreLocationTest, WithoutHomeTheUserDatabaseGivesTheHomeFolder) {
  ScopedEnvironment store("TARKEN_STORE", std::nullopt);
  ScopedEnvironment data_home("XDG_DATA_HOME", std::nullopt);
  ScopedEnvironment home("HOME", std::nullopt);
  const std::string path = DefaultStorePath();
  // The home folder depends on the account running the test, so only the two ends of the path are
  // checked.
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(path.ends_with("/.local/share/tarken/settings.db")) << path;
}

TEST(StoreLocationTest, StoreFolderIsTheFolderHoldingTheFile) {
  EXPECT_EQ(StoreFolder("/home/ann/.local/share/tarken/settings.db"), "/home/ann/.local/share/tarken");
  EXPECT_EQ(StoreFolder("stores/settings.db"), "stores");
  EXPECT_EQ(StoreFolder("settings.db"), ".");
}

}  // namespace
}  // namespace tarken::host
