/*
 * Runs the analytics service against a real SQLite file in a scratch folder, with a clock that the
 * tests advance by hand. Calls go in through the service and are checked from two sides: the rows
 * stored in the database, which are read back without going through a service object, and the JSON
 * report that the service builds. Together the tests pin down the order and timing of entries,
 * what outlives a reopen or a kill, which calls are refused, and how the API key is kept out of
 * all output.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/SettingsSource.h"
#include "ServicesTestSupport.h"

namespace qv {
namespace {

using namespace std::chrono;

// Made up for the tests; the real key is a setting and never in the code.
const std::string key = "QV7TESTKEY0000000042";
const AnalyticsOptions game_options{true, true, 2};

// Member order matters here. The database path is built from dir_, so dir_ has to be declared
// first, and because members are destroyed in reverse the database is closed before its folder is
// deleted.
class AnalyticsServiceTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  test::ScratchDb db_{dir_.path() / "prefs.sqlite"};
  ManualClock clock_{system_clock::time_point(sys_days(year{2025} / March / 7))};
  DebugLog log_ = test::quiet_log();

  // Reads the rows through a static function and the current handle, so the result shows what is
  // stored and not what a service object remembers. A read error fails the test here, so an empty
  // result can't be mistaken for an empty outbox.
  std::vector<nlohmann::ordered_json> outbox() {
    std::string error;
    auto rows = AnalyticsService::read_outbox(db_.get(), error);
    EXPECT_EQ(error, "");
    return rows;
  }
  // One level event as the game raises it: plain, timed with parameters, end.
  static std::vector<AnalyticsStatus> level_event(AnalyticsService& a, const std::string& plain, const std::string& timed,
                                                  const AnalyticsParams& params) {
    std::vector<AnalyticsStatus> out;
    out.push_back(a.record_event(plain));
    // The trailing true makes this a timed event. It is stored with kind "timed" instead of
    // "event" and needs the matching end_timed_event below to get its duration.
    out.push_back(a.record_event(timed, params, true));
    out.push_back(a.end_timed_event(timed));
    return out;
  }
};

TEST_F(AnalyticsServiceTest, OutboxKeepsEveryCallInOrder) {
  AnalyticsService a(db_.get(), clock_, log_);
  EXPECT_EQ(a.start(game_options, key), AnalyticsStatus::recorded);
  a.set_user_age(36);
  a.set_user_gender(AnalyticsGender::female);
  a.set_location_reporting(true);
  const auto statuses =
      level_event(a, "Level Win", "Level Win Event Params Timed", {{"Level", "Level3"}, {"Rate", "2"}});
  EXPECT_EQ(statuses, std::vector<AnalyticsStatus>(3, AnalyticsStatus::recorded));
  a.record_event("Level Skip Event Params Timed", {{"Level", "Level5"}, {"Skiplevel", "False"}}, true);
  // The clock moves only between the start and the end of this event, so its duration must be
  // exactly 1500 ms, while the pair raised by level_event gets 0.
  clock_.advance(milliseconds(1500));
  a.end_timed_event("Level Skip Event Params Timed");

  // Nine entries are expected: one from start, three from the user setters, three from
  // level_event, then the timed start and end of the skip event. Later checks use positions in
  // this list, so adding a call above shifts them.
  std::vector<std::string> seen;
  for (const auto& e : outbox()) seen.push_back(e["kind"].get<std::string>() + " " + e["name"].get<std::string>());
  EXPECT_EQ(seen, (std::vector<std::string>{"start session", "user age", "user gender", "user location_reporting",
                                            "event Level Win", "timed Level Win Event Params Timed",
                                            "end Level Win Event Params Timed", "timed Level Skip Event Params Timed",
                                            "end Level Skip Event Params Timed"}));
  const auto rows = outbox();
  // The age goes in as the number 36 and is stored as text under the name "value".
  EXPECT_EQ(rows[1]["params"].dump(), R"({"value":"36"})");
  EXPECT_EQ(rows[5]["params"].dump(), R"({"Level":"Level3","Rate":"2"})") << "parameters keep their order";
  EXPECT_EQ(rows[6]["duration_ms"], 0) << "ended at once";
  EXPECT_EQ(rows[8]["duration_ms"], 1500);

  const auto calls = a.report()["calls"];
  // The report lists the same nine calls, counting start itself, so index 5 here is the same call
  // as row 5 of the outbox.
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[5]["call"], "timed_event");
  // The report gives parameters as a list of pairs, which keeps their order even in a JSON object
  // type that sorts its keys.
  EXPECT_EQ(calls[5]["params"], nlohmann::json::parse(R"([["Level","Level3"],["Rate","2"]])"));
  EXPECT_EQ(calls[5]["status"], "Recorded");
  EXPECT_EQ(calls[6]["call"], "end_timed_event");
}

TEST_F(AnalyticsServiceTest, OutboxSurvivesReopenAndNewRunsAppend) {
  {
    AnalyticsService a(db_.get(), clock_, log_);
    a.start(game_options, key);
    a.record_event("Level Played");
  }
  // The service was given the raw handle, so its scope ends before reopen() closes that handle and
  // opens a new one.
  db_.reopen();
  {
    AnalyticsService a(db_.get(), clock_, log_);
    a.start(game_options, key);
    a.record_event("Level Ended");
  }
  db_.reopen();
  const auto rows = outbox();
  // Each of the two runs adds a start entry and one event, so the events sit at rows 1 and 3. The
  // second run must append and not overwrite.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1]["name"], "Level Played");
  EXPECT_EQ(rows[1]["session"], 1);
  EXPECT_EQ(rows[3]["name"], "Level Ended");
  // The session number goes on from what is stored in the file: a new service object on the same
  // database gets 2, not 1 again.
  EXPECT_EQ(rows[3]["session"], 2);
}

// Nothing is held back in memory: a process killed right after a call returns has it stored.
TEST_F(AnalyticsServiceTest, RecordedCallsSurviveAKilledProcess) {
  // SQLite connections must not be carried across a fork, so the parent closes its own first and
  // the child opens a separate one.
  db_.close();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(db_.file().c_str(), &db);
    AnalyticsService a(db, clock_, log_);
    a.start(game_options, key);
    // SIGKILL can't be caught, so no destructor or exit handler gets to flush anything in the
    // child. The row can be found later only if it was stored before this call returned.
    a.record_event("Level Ended Event Params Timed", {{"Level", "Level2"}, {"Enemies Remaining", "1"}}, true);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Proves that the child was ended by the signal. A normal exit would have given the code a
  // chance to write late, and the test would then prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  db_.reopen();
  const auto rows = outbox();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["params"].dump(), R"({"Level":"Level2","Enemies Remaining":"1"})");
}

TEST_F(AnalyticsServiceTest, WithoutAUsableKeyItIsDisabledAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::optional<std::string> key;
    std::string reason;
  };
  // A missing key and an empty key give the same reason. The lower-case key has the full 20
  // characters, so it can fail only on its letters, while "QV7TEST" has just 7 characters.
  for (const auto& c : std::vector<Case>{{"no key", std::nullopt, "no API key is set"},
                                         {"empty key", std::string(), "no API key is set"},
                                         {"lower case", std::string("qv7testkey0000000042"), "not 20 capital letters"},
                                         {"too short", std::string("QV7TEST"), "not 20 capital letters"}}) {
    SCOPED_TRACE(c.name);
    // The log is shared by all cases. Without clearing it, the message of an earlier case could
    // satisfy the check of a later one.
    log_.clear();
    AnalyticsService a(db_.get(), clock_, log_);
    EXPECT_EQ(a.start(game_options, c.key), AnalyticsStatus::disabled);
    EXPECT_FALSE(a.recording());
    EXPECT_TRUE(test::log_has(log_, "Analytics: disabled: ")) << test::all_lines(log_);
    EXPECT_TRUE(test::log_has(log_, c.reason)) << test::all_lines(log_);
    a.set_user_age(36);
    EXPECT_EQ(level_event(a, "Level Played", "Level Played Event Params Timed", {{"Level", "Level1"}}),
              std::vector<AnalyticsStatus>(3, AnalyticsStatus::disabled));
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(a.report()["state"], "disabled");
    // The five calls are start, the age, and the three from level_event. They appear in the report
    // although none of them reached the outbox.
    EXPECT_EQ(a.report()["calls"].size(), 5u) << "the report still shows what the game asked for";
  }
}

TEST_F(AnalyticsServiceTest, BadCallsGetTheirOwnStatus) {
  AnalyticsService a(db_.get(), clock_, log_);
  // Before start the call is refused with its own status, different from disabled, and it leaves
  // no row, as the count at the end shows.
  EXPECT_EQ(a.record_event("Level Played"), AnalyticsStatus::not_started);
  a.start(game_options, key);
  AnalyticsParams many;
  for (int i = 0; i < 21; ++i) many.emplace_back("p" + std::to_string(i), "v");
  struct Case {
    std::string name;
    AnalyticsParams params;
    AnalyticsStatus status;
  };
  // Each case breaks one rule: an empty name, a control character in the name, a 300-character
  // name, 21 parameters, an empty parameter name, and a 2000-character value.
  for (const auto& c : std::vector<Case>{{"", {}, AnalyticsStatus::invalid_name},
                                         {"Level\nPlayed", {}, AnalyticsStatus::invalid_name},
                                         {std::string(300, 'L'), {}, AnalyticsStatus::invalid_name},
                                         {"Level Played", many, AnalyticsStatus::too_many_parameters},
                                         {"Level Played", {{"", "x"}}, AnalyticsStatus::invalid_parameter},
                                         {"Level Played", {{"Level", std::string(2000, 'x')}}, AnalyticsStatus::invalid_parameter}}) {
    EXPECT_EQ(a.record_event(c.name, c.params, true), c.status) << to_string(c.status);
  }
  EXPECT_EQ(outbox().size(), 1u) << "only the start entry";
}

TEST_F(AnalyticsServiceTest, KeyNeverAppearsInLogReportOrOutbox) {
  const auto settings_file = dir_.path() / "config" / "quivorn" / "settings.json";
  // A broken settings file holding the key: its error message must not quote the file.
  test::write_file(settings_file, "{\"analytics\": {\"api_key\": \"" + key + "\"}, oops}");
  // The environment lookup finds nothing in this test, so the values can come only from the
  // settings file.
  SettingsSource broken([](const std::string&) { return std::nullopt; }, settings_file, log_);
  EXPECT_TRUE(test::log_has(log_, "not valid JSON at line 1"));
  // The key as a number is reported without its value.
  test::write_file(settings_file, R"({"analytics": {"api_key": 1234567890}})");
  SettingsSource wrong([](const std::string&) { return std::nullopt; }, settings_file, log_);
  EXPECT_FALSE(AnalyticsSettings::from(wrong).api_key);
  EXPECT_TRUE(test::log_has(log_, "/analytics/api_key: expected text, found number; using the default"));

  test::write_file(settings_file, R"({"analytics": {"api_key": ")" + key + R"("}})");
  ::chmod(settings_file.c_str(), 0644);
  // Mode 0644 lets other users read the file. That brings a warning, but the key is still loaded
  // and used.
  SettingsSource good([](const std::string&) { return std::nullopt; }, settings_file, log_);
  const auto s = AnalyticsSettings::from(good);
  ASSERT_EQ(s.api_key, key);
  EXPECT_TRUE(test::log_has(log_, "can be read by other users"));

  AnalyticsService a(db_.get(), clock_, log_);
  a.start(game_options, s.api_key);
  a.record_event("Level Played");
  // The key is now pushed through each path a caller might use by mistake: inside a parameter
  // value, as a parameter name, and below as an event name.
  a.record_event("Level Played Event Params Timed", {{"Level", "key is " + key}, {key, "x"}}, true);
  a.end_timed_event(key);
  // This line goes straight to the log without passing through the service, so the masking has to
  // happen in the log as well.
  log_.write("a careless line with " + key);
  db_.close();

  const std::string report = a.report().dump();
  EXPECT_EQ(report.find(key), std::string::npos) << report;
  // The report still has to let a reader tell which key was in use, so it carries a fingerprint in
  // place of the key.
  EXPECT_NE(report.find(AnalyticsService::fingerprint(key)), std::string::npos);
  EXPECT_EQ(test::all_lines(log_).find(key), std::string::npos) << test::all_lines(log_);
  // Searching the raw bytes also covers parts of the file that no query would return.
  EXPECT_EQ(test::file_bytes(db_.file()).find(key), std::string::npos) << "nor anywhere in the database file";
  db_.reopen();
  std::string rows;
  for (const auto& r : outbox()) rows += r.dump();
  EXPECT_EQ(rows.find(key), std::string::npos) << rows;
  // Only the key is replaced, and the text around it stays: "key is " plus the key is stored as
  // "key is ***".
  EXPECT_NE(rows.find("key is ***"), std::string::npos);
}

}  // namespace
}  // namespace qv
