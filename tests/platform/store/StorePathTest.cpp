// Where the store file is looked for, in the order a player or a tester sets it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "TempFolder.h"
#include "platform/store/StorePath.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Sets or clears a variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable changes, because the pointer from
  // getenv may stop being valid once setenv or unsetenv runs.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, not left as an empty string: getenv
    // tells the two apart.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would put the old value back a second time, and too early if it died first.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals passed
  // below do.
  const char* name_;
  std::optional<std::string> old_;
};

struct PathCase {
  // Becomes the end of the test's name in gtest, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  std::string flag;                    // "@" stands for the test's folder
  // nullopt means unset and "" means set but empty; the table has a case for each.
  std::optional<std::string> store;    // QUIVORN_STORE
  std::optional<std::string> xdg;      // XDG_DATA_HOME
  std::string expected;                // relative to the test's folder
};

class StorePathTest : public ::testing::TestWithParam<PathCase> {};

// Only the first '@' is replaced. Text without one comes back unchanged, which keeps
// "relative/xdg" relative.
std::string expand(const std::string& text, const fs::path& root) {
  std::string out = text;
  if (const auto at = out.find('@'); at != std::string::npos) out.replace(at, 1, root.string());
  return out;
}

TEST_P(StorePathTest, PicksTheFirstGivenPlaceAndCreatesItsFolder) {
  const PathCase& c = GetParam();
  test::TempFolder folder;
  // Two cases name this folder and expect prefs.sqlite inside it, so it must exist before the path
  // is chosen.
  fs::create_directories(folder / "existing");
  ScopedEnv home("HOME", (folder / "home").string());
  // nullopt clears the variable, so a value from the tester's own shell cannot change the result.
  ScopedEnv store("QUIVORN_STORE", c.store ? std::optional(expand(*c.store, folder.path())) : std::nullopt);
  ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? std::optional(expand(*c.xdg, folder.path())) : std::nullopt);

  const fs::path path = default_store_path(expand(c.flag, folder.path()));
  EXPECT_EQ(path, folder / c.expected);
  EXPECT_TRUE(fs::is_directory(path.parent_path()));
  EXPECT_FALSE(fs::exists(path)) << "only the folder is made; the store creates its own file";
}

INSTANTIATE_TEST_SUITE_P(
    Places, StorePathTest,
    ::testing::Values(
        PathCase{"FlagFirst", "@/from/flag.sqlite", "@/env.sqlite", "@/xdg", "from/flag.sqlite"},
        PathCase{"ThenQuivornStore", "", "@/env/store.sqlite", "@/xdg", "env/store.sqlite"},
        PathCase{"EmptyQuivornStoreIsIgnored", "", "", "@/xdg", "xdg/quivorn/prefs.sqlite"},
        PathCase{"ThenXdgDataHome", "", std::nullopt, "@/xdg", "xdg/quivorn/prefs.sqlite"},
        PathCase{"RelativeXdgDataHomeIsIgnored", "", std::nullopt, "relative/xdg",
                 "home/.local/share/quivorn/prefs.sqlite"},
        PathCase{"ThenHome", "", std::nullopt, std::nullopt, "home/.local/share/quivorn/prefs.sqlite"},
        PathCase{"AFolderGivenMeansAFileInsideIt", "@/existing", std::nullopt, std::nullopt, "existing/prefs.sqlite"},
        PathCase{"AFolderInQuivornStoreToo", "", "@/existing", std::nullopt, "existing/prefs.sqlite"}),
    [](const ::testing::TestParamInfo<PathCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace qv
