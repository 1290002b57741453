#pragma once
// The local analytics service. Every accepted call is appended, in order, to an outbox table in
// the store's database; each append is on disk when the call returns, so a crash loses nothing
// already reported. No transport exists here: the outbox is what a sender would upload.
//
// Start it once with options and the API key. Without a usable key (none set, or not 20
// capital letters and digits) it starts disabled: that is logged once, every later call
// records nothing and answers AnalyticsStatus::disabled, and the game plays on. The key itself
// is never stored, logged or reported; only a short fingerprint is, so two runs can be told
// apart by key without revealing it. All calls are made on the frame-loop thread.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsEvent.h"
#include "platform/services/ServiceDatabase.h"

namespace qv {

class AnalyticsService {
 public:
  // db is borrowed (the store's connection) and must outlive the service.
  AnalyticsService(sqlite3* db, WallClock& clock, DebugLog& log);

  // A second start is ignored (logged) and answers the state of the first.
  AnalyticsStatus start(const AnalyticsOptions& options, const std::optional<std::string>& api_key);
  bool recording() const { return state_ == State::recording; }

  void set_user_age(int years);
  void set_user_gender(AnalyticsGender gender);
  void set_location_reporting(bool on);

  AnalyticsStatus record_event(std::string_view name);
  // A timed event stays open until end_timed_event() with the same name, which records its
  // duration on the wall clock. Recording it again while open restarts it.
  AnalyticsStatus record_event(std::string_view name, const AnalyticsParams& params, bool timed);
  AnalyticsStatus end_timed_event(std::string_view name);

  // The state, options, key fingerprint, user properties and every call of this run in order,
  // with its parameters and status.
  nlohmann::json report() const;

  // The outbox of a store file, oldest first, one object per entry (parameters in the order
  // they were given), for read-only views such as the command line.
  static std::vector<nlohmann::ordered_json> read_outbox(sqlite3* db, std::string& error);
  // Eight hex digits that identify a key without revealing it.
  static std::string fingerprint(std::string_view key);

 private:
  enum class State { not_started, recording, disabled };
  AnalyticsStatus gate(nlohmann::json& call);
  AnalyticsStatus append(std::string_view kind, std::string_view name, const AnalyticsParams& params,
                         std::optional<int64_t> duration_ms);
  void note(nlohmann::json call);
  bool verbose() const { return options_.logging && options_.log_level >= 2; }

  ServiceDatabase db_;
  WallClock& clock_;
  DebugLog& log_;
  State state_ = State::not_started;
  AnalyticsOptions options_;
  std::string fingerprint_;
  std::string disabled_reason_;
  int64_t session_ = 0;
  std::map<std::string, int64_t, std::less<>> open_timed_;  // name -> start, unix ms
  nlohmann::json user_ = nlohmann::json::object();
  std::vector<nlohmann::json> calls_;
};

}  // namespace qv
