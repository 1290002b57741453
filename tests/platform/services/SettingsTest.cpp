/*
 * Checks how the ad settings are put together from environment variables, a JSON file and built-in
 * defaults, and how the list of house ads is read. In both cases bad input must not stop the
 * program: the faulty value or entry is dropped, the log names its place, and the rest stays
 * usable. The tests therefore look at the result and at the log together, and good input must
 * leave the log empty.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdCatalog.h"
#include "platform/services/SettingsSource.h"
#include "ServicesTestSupport.h"

namespace qv {
namespace {

// Builds a lookup over a fixed map, so the tests do not depend on the environment they run in. The
// returned function owns the map. A name that is not in the map gives no value, which is different
// from a variable set to empty text.
SettingsSource::EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

class SettingsTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  // Only a path: the file and its folder do not exist until a test writes them, so a test can also
  // run without a settings file.
  std::filesystem::path file_ = dir_.path() / "quivorn" / "settings.json";
  DebugLog log_ = test::quiet_log();
};

TEST_F(SettingsTest, SettingsFileFollowsTheUsersConfigFolder) {
  EXPECT_EQ(SettingsSource::default_file(env_of({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})),
            "/cfg/quivorn/settings.json");
  // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME. With
  // neither variable set the result is an empty path.
  EXPECT_EQ(SettingsSource::default_file(env_of({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}})),
            "/home/p/.config/quivorn/settings.json");
  EXPECT_EQ(SettingsSource::default_file(env_of({})), "");
}

TEST_F(SettingsTest, EnvironmentOverridesFileOverridesDefaults) {
  test::write_file(file_, R"({"ads": {"application_id": "file-app", "rewarded_unit": "file-rewarded",
                               "fill": 0.25, "seed": 99, "load_delay": 3}, "other": {"kept": "for someone else"}})");
  // The application id is set in both places, so the environment has to win. The load delay is
  // present but empty, so the 3 from the file has to show through.
  const auto s = AdSettings::from(SettingsSource(env_of({{"QUIVORN_AD_APP_ID", "env-app"}, {"QUIVORN_AD_LOAD_DELAY", ""}}), file_, log_));
  EXPECT_EQ(s.application_id, "env-app");
  EXPECT_EQ(s.rewarded_unit, "file-rewarded");
  // This unit is set nowhere, so it must equal the one in a default object.
  EXPECT_EQ(s.interstitial_unit, AdSettings{}.interstitial_unit);
  EXPECT_EQ(s.fill, AdFill::ratio);
  EXPECT_DOUBLE_EQ(s.fill_ratio, 0.25);
  EXPECT_EQ(s.seed, 99u);
  EXPECT_DOUBLE_EQ(s.load_delay, 3.0) << "an empty variable counts as unset";
  // The unknown "other" section is passed over without a message, so the file can hold settings
  // for other readers.
  EXPECT_TRUE(log_.lines().empty()) << test::all_lines(log_);
}

TEST_F(SettingsTest, FillValues) {
  struct Case {
    std::string value;
    AdFill fill;
    double ratio;
    bool accepted;
  };
  // A number up to 1 selects the ratio mode, and the named modes leave the ratio at 1. The value
  // 1.5 is out of range, and "Never" fails because the words are matched with their exact case.
  for (const auto& c : std::vector<Case>{{"always", AdFill::always, 1.0, true},
                                         {"never", AdFill::never, 1.0, true},
                                         {"offline", AdFill::offline, 1.0, true},
                                         {"0.4", AdFill::ratio, 0.4, true},
                                         {"1.5", AdFill::always, 1.0, false},
                                         {"sometimes", AdFill::always, 1.0, false},
                                         {"Never", AdFill::always, 1.0, false}}) {
    SCOPED_TRACE(c.value);
    log_.clear();
    const auto s = AdSettings::from(SettingsSource(env_of({{"QUIVORN_AD_FILL", c.value}}), {}, log_));
    EXPECT_EQ(s.fill, c.fill);
    EXPECT_DOUBLE_EQ(s.fill_ratio, c.ratio);
    // The message must appear exactly when the value is rejected, so an accepted value that still
    // logs a complaint fails too.
    EXPECT_EQ(test::log_has(log_, "environment variable QUIVORN_AD_FILL: fill must be"), !c.accepted);
  }
}

TEST_F(SettingsTest, BadValuesNameTheirPlaceAndKeepTheDefault) {
  struct Case {
    std::string file_text;
    std::map<std::string, std::string> env;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{
           {R"({"ads": {"load_delay": "soon"}})", {}, "settings.json at /ads/load_delay: expected a number, found string"},
           {R"({"ads": {"load_delay": 500}})", {}, "must be 0 to 120 seconds"},
           {R"({"ads": {"seed": 1.5}})", {}, "settings.json at /ads/seed: expected a whole number"},
           {"", {{"QUIVORN_AD_SEED", "12x"}}, "QUIVORN_AD_SEED=\"12x\" is not a whole number"},
           {R"({"ads": {"rewarded_unit": "same", "interstitial_unit": "same"}})", {}, "both \"same\""},
           {R"({"ads": {"application_id": ""}})", {}, "an ad id must be 1 to 200 characters"},
           {"[1, 2]", {}, "the top level must be an object, found array"},
           {R"({"ads": "always"})", {}, "settings.json at /ads: expected an object, found string"},
           {"{\n  \"ads\": {\n    \"fill\": always\n  }\n}", {}, "settings.json at /ads/fill: not valid JSON at line 3, column 13"}}) {
    SCOPED_TRACE(c.message);
    log_.clear();
    // Removes the file of the case before. An empty file_text means that no file exists, not that
    // it is empty.
    std::filesystem::remove(file_);
    if (!c.file_text.empty()) test::write_file(file_, c.file_text);
    const auto s = AdSettings::from(SettingsSource(env_of(c.env), file_, log_));
    EXPECT_TRUE(test::log_has(log_, c.message)) << test::all_lines(log_);
    const AdSettings d;
    // Compares all exported settings, so a bad value that disturbs some other setting is caught as
    // well.
    EXPECT_EQ(s.to_json(), d.to_json());
  }
}

TEST(HouseAdCatalogTest, ShippedCatalogueLoadsWhole) {
  const char* env = std::getenv("QV_CONTENT_DIR");
  // The environment variable lets the test run against another content folder. The fallback joins
  // two string literals, so QV_SOURCE_DIR has to be defined as a quoted string at compile time.
  const std::string dir = env ? env : QV_SOURCE_DIR "/content";
  DebugLog log = test::quiet_log();
  const auto c = HouseAdCatalog::load(std::filesystem::path(dir) / "ads" / "house_ads.json", dir, log);
  // Bad entries are left out with a message, so an empty log shows that no shipped ad was dropped.
  EXPECT_TRUE(log.lines().empty()) << test::all_lines(log);
  EXPECT_GE(c.ads().size(), 3u);
  EXPECT_FALSE(c.serving(AdFormat::interstitial).empty());
  EXPECT_FALSE(c.serving(AdFormat::rewarded).empty());
}

TEST(HouseAdCatalogTest, BadEntriesAreNamedAndLeftOut) {
  // This valid entry always comes first, at index 0, which is why the messages below all speak of
  // /1.
  const std::string good = R"({"id": "ok", "title": "Fine", "art": "ads/ok.svg", "duration": 5})";
  struct Case {
    std::string entry;
    std::string message;
  };
  // Art paths must stay inside the content folder, so both the path with ".." and the absolute one
  // are refused. In the skip case 9 seconds is longer than the ad's own 5. The twin is refused
  // because the first entry already holds its id.
  for (const auto& c : std::vector<Case>{
           {R"("just text")", "at /1: expected an object, found string"},
           {R"({"title": "No art", "duration": 5})", "at /1/art: required"},
           {R"({"title": "Escapes", "art": "../../etc/passwd", "duration": 5})", "at /1/art: \"../../etc/passwd\" must be a relative path"},
           {R"({"title": "Absolute", "art": "/tmp/x.svg", "duration": 5})", "at /1/art: \"/tmp/x.svg\" must be a relative path"},
           {R"({"title": "Zero", "art": "ads/z.svg", "duration": 0})", "at /1/duration: must be more than 0"},
           {R"({"title": "Long", "art": "ads/z.svg", "duration": 5, "skip_after": 9})", "at /1/skip_after"},
           {R"({"title": "Which", "art": "ads/z.svg", "duration": 5, "formats": ["banner"]})", "at /1/formats"},
           {R"({"id": "ok", "title": "Twin", "art": "ads/z.svg", "duration": 5})", "at /1/id: \"ok\" is already used"},
           {R"({"title": "", "art": "ads/z.svg", "duration": 5})", "at /1/title: required"}}) {
    SCOPED_TRACE(c.message);
    DebugLog log = test::quiet_log();
    const auto cat = HouseAdCatalog::parse("[" + good + ", " + c.entry + "]", "house_ads.json", {}, log);
    // One bad entry costs only itself, and the good one before it is kept.
    ASSERT_EQ(cat.ads().size(), 1u);
    EXPECT_EQ(cat.ads()[0].id, "ok");
    EXPECT_TRUE(test::log_has(log, "House ads: house_ads.json " + c.message)) << test::all_lines(log);
  }
  DebugLog log = test::quiet_log();
  // When the whole document is unusable, or the file is missing, the result is an empty catalogue
  // and a message instead of an exception.
  EXPECT_TRUE(HouseAdCatalog::parse("{\"ads\": []}", "house_ads.json", {}, log).ads().empty());
  EXPECT_TRUE(test::log_has(log, "the top level must be a list of ads"));
  EXPECT_TRUE(HouseAdCatalog::load("/nonexistent/house_ads.json", {}, log).ads().empty());
  EXPECT_TRUE(test::log_has(log, "/nonexistent/house_ads.json: no such file"));
}

}  // namespace
}  // namespace qv
