/*
 * Records analytics calls as rows in a local SQLite outbox, grouped into sessions. start() has to
 * come first and takes effect once: it vets the key, picks the session number, trims old rows and
 * moves state_ to recording or disabled. The recording methods then share one path: gate() on the
 * state, check the input, append() a row, and note() the call with its status, so refused calls
 * show up in report() too. report() describes this run from memory, while read_outbox() lists the
 * stored rows of the database it is given.
 */
#include "platform/services/AnalyticsService.h"

#include <algorithm>
#include <cstdio>

#include "platform/store/SqliteStatement.h"
#include "platform/services/TimeText.h"

namespace qv {

namespace {

// These limits count bytes, so an accented letter in UTF-8 takes two or more. The name limit also
// applies to parameter keys.
constexpr size_t max_name_bytes = 255;
constexpr size_t max_value_bytes = 1000;
constexpr size_t max_params = 20;
// Without a sender the outbox would grow for ever; the oldest entries beyond this are dropped
// when the service starts.
constexpr int64_t max_outbox_rows = 50000;
constexpr size_t max_calls = 10000;

// duration_ms may be NULL, meaning no duration is known. The constructor's list, append() and
// read_outbox() name these columns too, so a change here has to be made in all of them.
const char* outbox_sql =
    "CREATE TABLE IF NOT EXISTS analytics_outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, session INTEGER NOT NULL, "
    "time_ms INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, duration_ms INTEGER)";

bool key_well_formed(const std::string& key) {
  return key.size() == 20 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool has_control(std::string_view s) {
  // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as below 0x20
  // without the cast, so names with accents would be refused.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Pairs become two-element arrays, so the call list keeps both order and repeated keys, which an
// object could not.
nlohmann::json pairs_json(const AnalyticsParams& params) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& [k, v] : params) a.push_back({k, v});
  return a;
}

const char* gender_name(AnalyticsGender g) {
  return g == AnalyticsGender::male ? "male" : g == AnalyticsGender::female ? "female" : "unknown";
}

}  // namespace

AnalyticsService::AnalyticsService(sqlite3* db, WallClock& clock, DebugLog& log)
    : db_(db, "Analytics", log), clock_(clock), log_(log) {
  db_.declare_tables({{"analytics_outbox", outbox_sql, {"seq", "session", "time_ms", "kind", "name", "params", "duration_ms"}}});
}

// Gives a key a short, stable label: a 64-bit xor-and-multiply hash runs over a fixed prefix and
// the key, and its upper 32 bits are printed as eight hex digits, with the ninth byte of buf for
// the terminator. The label is stored with each session start, so changing the prefix or a
// constant would make the same key look different from earlier runs.
std::string AnalyticsService::fingerprint(std::string_view key) {
  uint64_t h = 1469598103934665603ull;
  for (char c : std::string("quivorn analytics key:") + std::string(key)) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(h >> 32));
  return buf;
}

// Bounds the call list in memory: at 10000 entries the oldest 1000 go at once, so 9001 remain
// after the push. The outbox is not touched.
void AnalyticsService::note(nlohmann::json call) {
  if (calls_.size() >= max_calls) calls_.erase(calls_.begin(), calls_.begin() + max_calls / 10);
  calls_.push_back(std::move(call));
}

AnalyticsStatus AnalyticsService::start(const AnalyticsOptions& options, const std::optional<std::string>& api_key) {
  // First of all, so that nothing below can print the key.
  if (api_key) log_.add_secret(*api_key);
  nlohmann::json call{{"call", "start"},
                      {"options",
                       {{"crash_reporting", options.crash_reporting},
                        {"logging", options.logging},
                        {"log_level", options.log_level}}}};
  // The first call decides for the whole run, even when it ends in disabled; a later call with a
  // good key changes nothing. state_ can only be recording or disabled here, so two answers
  // suffice.
  if (state_ != State::not_started) {
    log_.write("Analytics: start was called again; the first start stands");
    const AnalyticsStatus s = recording() ? AnalyticsStatus::recorded : AnalyticsStatus::disabled;
    call["status"] = to_string(s);
    call["ignored"] = true;
    note(std::move(call));
    return s;
  }
  options_ = options;
  // A level of 7 becomes 2 and -1 becomes 0. What the caller passed stays visible in call, which
  // was built from the unclamped options.
  options_.log_level = std::clamp(options.log_level, 0, 2);
  // disabled_reason_ doubles as the verdict: still empty after these checks, it lets the start go
  // on. The fingerprint is set only where a key was given, so its absence from the report tells a
  // missing key from a malformed one.
  if (!api_key || api_key->empty()) {
    disabled_reason_ = "no API key is set (ANALYTICS_API_KEY, QUIVORN_ANALYTICS_KEY or analytics.api_key in settings.json)";
  } else if (!key_well_formed(*api_key)) {
    fingerprint_ = fingerprint(*api_key);
    disabled_reason_ = "the API key (fingerprint " + fingerprint_ + ") is not 20 capital letters and digits";
  } else if (!db_.handle()) {
    fingerprint_ = fingerprint(*api_key);
    disabled_reason_ = "no outbox can be kept";
  }
  if (!disabled_reason_.empty()) {
    state_ = State::disabled;
    log_.write("Analytics: disabled: " + disabled_reason_ + "; events are not recorded");
    call["status"] = to_string(AnalyticsStatus::disabled);
    if (!fingerprint_.empty()) call["key_fingerprint"] = fingerprint_;
    note(std::move(call));
    return AnalyticsStatus::disabled;
  }
  fingerprint_ = fingerprint(*api_key);
  {
    // One more than the highest stored session: rows up to session 7 give 8, and an empty table
    // gives 1 through COALESCE. If the query yields no row, 1 is used as well.
    SqliteStatement q(db_.handle(), "SELECT COALESCE(MAX(session), 0) + 1 FROM analytics_outbox");
    session_ = q.step() ? q.integer(0) : 1;
    if (session_ <= 0) session_ = 1;
  }
  {
    // Cuts by sequence number: with a highest seq of 50010, the rows up to 10 go. On an empty
    // table MAX is NULL, so the comparison is not true and nothing is deleted. A failure here is
    // reported but does not stop the start.
    SqliteStatement prune(db_.handle(),
                          "DELETE FROM analytics_outbox WHERE seq <= (SELECT MAX(seq) FROM analytics_outbox) - ?1");
    prune.bind(1, max_outbox_rows);
    if (!prune.run()) db_.report_failure("trimming the outbox", prune.error());
    else if (const int n = sqlite3_changes(db_.handle()); n > 0)
      log_.write("Analytics: the outbox held more than " + std::to_string(max_outbox_rows) + " entries; dropped the " +
                 std::to_string(n) + " oldest");
  }
  // From here on the service records even if the start row below cannot be written: start() then
  // returns storage_failed, but later calls still try the outbox.
  state_ = State::recording;
  const AnalyticsStatus s = append("start", "session",
                                   {{"crash_reporting", options_.crash_reporting ? "on" : "off"},
                                    {"logging", options_.logging ? "on" : "off"},
                                    {"log_level", std::to_string(options_.log_level)},
                                    {"key_fingerprint", fingerprint_}},
                                   std::nullopt);
  if (options_.logging && options_.log_level >= 1)
    log_.write("Analytics: started session " + std::to_string(session_) + " with key " + fingerprint_ +
               (db_.persistent() ? "" : " (outbox in memory only)"));
  call["status"] = to_string(s);
  call["key_fingerprint"] = fingerprint_;
  call["session"] = session_;
  note(std::move(call));
  return s;
}

// A result of recorded means only that the call may go on; nothing is stored yet, and the caller
// fills in the status later. On refusal the status is set here, so the caller just passes call to
// note().
AnalyticsStatus AnalyticsService::gate(nlohmann::json& call) {
  AnalyticsStatus s = AnalyticsStatus::recorded;
  if (state_ == State::not_started) s = AnalyticsStatus::not_started;
  else if (state_ == State::disabled) s = AnalyticsStatus::disabled;
  if (s != AnalyticsStatus::recorded) call["status"] = to_string(s);
  return s;
}

AnalyticsStatus AnalyticsService::append(std::string_view kind, std::string_view name, const AnalyticsParams& params,
                                         std::optional<int64_t> duration_ms) {
  // Whatever a caller passes, a registered secret never reaches the outbox in the clear.
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 is stored as a=3,
  // b=2.
  for (const auto& [k, v] : params) p[log_.redact(k)] = log_.redact(v);
  SqliteStatement q(db_.handle(),
                    "INSERT INTO analytics_outbox (session, time_ms, kind, name, params, duration_ms) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  q.bind(1, session_).bind(2, to_unix_ms(clock_.now())).bind(3, kind).bind(4, log_.redact(name)).bind(5, p.dump());
  // NULL keeps an unknown duration apart from a measured 0.
  if (duration_ms) q.bind(6, *duration_ms);
  else q.bind_null(6);
  if (!q.run()) {
    db_.report_failure("writing to the outbox", q.error());
    return AnalyticsStatus::storage_failed;
  }
  return AnalyticsStatus::recorded;
}

void AnalyticsService::set_user_age(int years) {
  nlohmann::json call{{"call", "set_user_age"}, {"value", years}};
  if (gate(call) == AnalyticsStatus::recorded) {
    // Both 0 and 150 are accepted. A value outside leaves user_ and the outbox as they were, and
    // its status text is not one of the AnalyticsStatus names.
    if (years < 0 || years > 150) {
      log_.write("Analytics: user age " + std::to_string(years) + " is not 0 to 150; ignored");
      call["status"] = "Ignored";
    } else {
      // Set before the row is written, so report() shows the value even when the outbox fails.
      // Repeated calls add further rows, while the last value stands here.
      user_["age"] = years;
      call["status"] = to_string(append("user", "age", {{"value", std::to_string(years)}}, std::nullopt));
    }
  }
  note(std::move(call));
}

void AnalyticsService::set_user_gender(AnalyticsGender gender) {
  nlohmann::json call{{"call", "set_user_gender"}, {"value", gender_name(gender)}};
  if (gate(call) == AnalyticsStatus::recorded) {
    user_["gender"] = gender_name(gender);
    call["status"] = to_string(append("user", "gender", {{"value", gender_name(gender)}}, std::nullopt));
  }
  note(std::move(call));
}

void AnalyticsService::set_location_reporting(bool on) {
  nlohmann::json call{{"call", "set_location_reporting"}, {"value", on}};
  if (gate(call) == AnalyticsStatus::recorded) {
    user_["location_reporting"] = on;
    call["status"] = to_string(append("user", "location_reporting", {{"value", on ? "on" : "off"}}, std::nullopt));
  }
  note(std::move(call));
}

AnalyticsStatus AnalyticsService::record_event(std::string_view name) {
  nlohmann::json call{{"call", "event"}, {"name", log_.redact(name)}};
  AnalyticsStatus s = gate(call);
  if (s == AnalyticsStatus::recorded) {
    // From here s stops being the permission from gate() and becomes the outcome that is logged,
    // noted and returned.
    if (name.empty() || name.size() > max_name_bytes || has_control(name)) s = AnalyticsStatus::invalid_name;
    else s = append("event", name, {}, std::nullopt);
    call["status"] = to_string(s);
    if (s != AnalyticsStatus::recorded) log_.write("Analytics: event \"" + std::string(name) + "\" not recorded: " + std::string(to_string(s)));
    else if (verbose()) log_.write("Analytics: recorded \"" + std::string(name) + "\"");
  }
  note(std::move(call));
  return s;
}

AnalyticsStatus AnalyticsService::record_event(std::string_view name, const AnalyticsParams& params, bool timed) {
  AnalyticsParams shown;
  // call holds redacted copies because report() gives it out. append() gets the raw params and
  // redacts them itself, and the limits below are measured on the raw text.
  for (const auto& [k, v] : params) shown.emplace_back(log_.redact(k), log_.redact(v));
  nlohmann::json call{{"call", timed ? "timed_event" : "event"}, {"name", log_.redact(name)}, {"params", pairs_json(shown)}};
  AnalyticsStatus s = gate(call);
  if (s == AnalyticsStatus::recorded) {
    // The first failing check names the status: 21 parameters with an empty key among them give
    // too_many_parameters. Empty values are allowed, empty keys are not.
    if (name.empty() || name.size() > max_name_bytes || has_control(name)) s = AnalyticsStatus::invalid_name;
    else if (params.size() > max_params) s = AnalyticsStatus::too_many_parameters;
    else if (std::any_of(params.begin(), params.end(), [](const auto& kv) {
               return kv.first.empty() || kv.first.size() > max_name_bytes || kv.second.size() > max_value_bytes;
             }))
      s = AnalyticsStatus::invalid_parameter;
    else s = append(timed ? "timed" : "event", name, params, std::nullopt);
    // Timing starts only once the row is stored. Starting a name that is already open replaces its
    // start time, so the end measures from the latest start.
    if (s == AnalyticsStatus::recorded && timed) open_timed_[std::string(name)] = to_unix_ms(clock_.now());
    call["status"] = to_string(s);
    if (s != AnalyticsStatus::recorded) log_.write("Analytics: event \"" + std::string(name) + "\" not recorded: " + std::string(to_string(s)));
    else if (verbose()) log_.write("Analytics: recorded \"" + std::string(name) + "\" with " + std::to_string(params.size()) +
                                  (params.size() == 1 ? " parameter" : " parameters"));
  }
  note(std::move(call));
  return s;
}

AnalyticsStatus AnalyticsService::end_timed_event(std::string_view name) {
  nlohmann::json call{{"call", "end_timed_event"}, {"name", log_.redact(name)}};
  AnalyticsStatus s = gate(call);
  if (s == AnalyticsStatus::recorded) {
    std::optional<int64_t> duration;
    // The entry is erased as soon as it is found, so ending the same name twice gives the second
    // row no duration. An end without a start is still recorded.
    if (auto it = open_timed_.find(name); it != open_timed_.end()) {
      // The wall clock can be set back between start and end: 5000 followed by 4200 would give
      // -800, which is held at 0.
      duration = std::max<int64_t>(0, to_unix_ms(clock_.now()) - it->second);
      open_timed_.erase(it);
    } else if (verbose()) {
      log_.write("Analytics: end of \"" + std::string(name) + "\", which was not running; recorded without a duration");
    }
    if (name.empty() || name.size() > max_name_bytes || has_control(name)) s = AnalyticsStatus::invalid_name;
    else s = append("end", name, {}, duration);
    call["status"] = to_string(s);
    call["duration_ms"] = duration ? nlohmann::json(*duration) : nlohmann::json(nullptr);
  }
  note(std::move(call));
  return s;
}

nlohmann::json AnalyticsService::report() const {
  nlohmann::json j;
  j["state"] = state_ == State::recording ? "recording" : state_ == State::disabled ? "disabled" : "not started";
  if (!disabled_reason_.empty()) j["disabled_reason"] = disabled_reason_;
  if (!fingerprint_.empty()) j["key_fingerprint"] = fingerprint_;
  j["options"] = {{"crash_reporting", options_.crash_reporting}, {"logging", options_.logging}, {"log_level", options_.log_level}};
  j["persistent"] = db_.persistent();
  j["session"] = session_;
  j["user"] = user_;
  j["open_timed_events"] = nlohmann::json::array();
  // Start times are held in memory, so an event still open when the run ends gets no duration from
  // an end in a later run.
  for (const auto& [name, _] : open_timed_) j["open_timed_events"].push_back(name);
  j["calls"] = calls_;
  return j;
}

// Uses only the db it is given, not the service's state. error is written only on failure, so the
// caller has to pass it in empty to tell a failed read from an outbox without rows. A null db also
// returns an empty list and leaves error alone.
std::vector<nlohmann::ordered_json> AnalyticsService::read_outbox(sqlite3* db, std::string& error) {
  std::vector<nlohmann::ordered_json> out;
  if (!db) return out;
  {
    // A database that has not held an outbox lacks this table; looking first makes that an empty
    // result instead of a failed SELECT.
    SqliteStatement t(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='analytics_outbox'");
    if (!t.step()) {
      if (t.failed()) error = t.error();
      return out;
    }
  }
  SqliteStatement q(db, "SELECT seq, session, time_ms, kind, name, params, duration_ms FROM analytics_outbox ORDER BY seq");
  while (q.step()) {
    nlohmann::ordered_json e;
    e["seq"] = q.integer(0);
    e["session"] = q.integer(1);
    e["time"] = utc_text(q.integer(2));
    e["kind"] = q.text(3);
    e["name"] = q.text(4);
    // A damaged params text is shown as it is rather than dropping the entry.
    auto params = nlohmann::ordered_json::parse(q.text(5), nullptr, false);
    e["params"] = params.is_discarded() ? nlohmann::ordered_json(q.text(5)) : params;
    // Rows without a duration leave the field out rather than showing null.
    if (!q.is_null(6)) e["duration_ms"] = q.integer(6);
    out.push_back(std::move(e));
  }
  // Rows read before a failure are still returned, together with the error.
  if (q.failed()) error = q.error();
  return out;
}

}  // namespace qv
