/*
 * Keeps channels and notifications in two database tables and shows notifications when their time
 * comes. A row starts as 'scheduled' in schedule(), and deliver_due() passes it to the presenter
 * and marks it 'delivered'; cancelling or pruning deletes it. A channel has to be registered
 * before anything is scheduled on it. Nothing fires by itself: a due notification waits until
 * deliver_due() is called. Calls that change something, and each delivery, also go through note()
 * into an in-memory list that report() returns beside the stored rows.
 */
#include "platform/services/NotificationService.h"

#include "platform/store/SqliteStatement.h"
#include "platform/services/TimeText.h"

namespace qv {

namespace {

constexpr size_t max_text_bytes = 4096;
// Displayed notifications kept for status queries; older ones are forgotten as a tray would.
constexpr int max_displayed = 50;
// Calls kept for the report: far more than a session makes; the oldest go first.
constexpr size_t max_calls = 10000;

const char* channels_sql =
    "CREATE TABLE IF NOT EXISTS notification_channels (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "description TEXT NOT NULL, importance INTEGER NOT NULL)";
// AUTOINCREMENT keeps SQLite from handing out the id of a deleted row again, so an id held by a
// caller can't come to mean another notification after a cancel.
const char* notifications_sql =
    "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, "
    "title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, "
    "fire_ms INTEGER NOT NULL, state TEXT NOT NULL, scheduled_ms INTEGER NOT NULL, shown_ms INTEGER)";

// row_of() reads these columns by position, so the order here and the indexes there have to change
// together.
const char* select_columns = "SELECT id, channel, title, body, small_icon, large_icon, fire_ms, state FROM notifications ";

StoredNotification row_of(const SqliteStatement& q) {
  StoredNotification n;
  n.id = q.integer(0);
  n.channel = q.text(1);
  n.record.title = q.text(2);
  n.record.text = q.text(3);
  n.record.small_icon = q.text(4);
  n.record.large_icon = q.text(5);
  n.fire_ms = q.integer(6);
  n.record.fire_time = from_unix_ms(n.fire_ms);
  const std::string state = q.text(7);
  // A state text that is neither of the two known words is read as unknown instead of failing the
  // row.
  n.status = state == "scheduled" ? NotificationStatus::scheduled
             : state == "delivered" ? NotificationStatus::delivered
                                    : NotificationStatus::unknown;
  return n;
}

bool table_exists(sqlite3* db, const char* name) {
  SqliteStatement q(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
  q.bind(1, std::string_view(name));
  return q.step();
}

// The where text is joined into the SQL as it stands, so callers pass only fixed text and numbers,
// never text from a notification.
std::vector<StoredNotification> select_where(sqlite3* db, const std::string& where, std::string& error) {
  std::vector<StoredNotification> out;
  // A store without the notifications table counts as having none, not as an error, which lets
  // read() be used on a database where this service never ran.
  if (!db || !table_exists(db, "notifications")) return out;
  SqliteStatement q(db, select_columns + where);
  while (q.step()) out.push_back(row_of(q));
  // A read that fails partway still returns the rows collected so far, with error set beside them.
  if (q.failed()) error = q.error();
  return out;
}

}  // namespace

NotificationService::NotificationService(sqlite3* db, WallClock& clock, DebugLog& log, NotificationPresenter& presenter)
    : db_(db, "Notifications", log), clock_(clock), log_(log), presenter_(presenter) {
  db_.declare_tables({{"notification_channels", channels_sql, {"id", "name", "description", "importance"}},
                     {"notifications", notifications_sql,
                      {"id", "channel", "title", "body", "small_icon", "large_icon", "fire_ms", "state", "scheduled_ms",
                       "shown_ms"}}});
}

void NotificationService::note(nlohmann::json call) {
  call["at"] = utc_text(to_unix_ms(clock_.now()));
  // Dropping a tenth at once means the remaining entries are shifted once in about a thousand
  // calls, not on each one: at 10000 entries the oldest 1000 go, and the new call becomes number
  // 9001.
  if (calls_.size() >= max_calls) calls_.erase(calls_.begin(), calls_.begin() + max_calls / 10);
  calls_.push_back(std::move(call));
}

// The first check that fails supplies the reason, which goes to both the log and the call list.
// Refused calls are noted as well, so the report shows them.
bool NotificationService::register_channel(const NotificationChannel& c) {
  nlohmann::json call{{"call", "register_channel"}, {"id", c.id}, {"name", c.name}, {"importance", c.importance}};
  std::string problem;
  if (c.id.empty()) problem = "a channel needs an id";
  else if (c.importance < 0 || c.importance > 4) problem = "importance must be 0 to 4, not " + std::to_string(c.importance);
  else if (c.id.size() > 200 || c.name.size() > max_text_bytes || c.description.size() > max_text_bytes)
    problem = "its id, name or description is too long";
  if (!problem.empty()) {
    log_.write("Notifications: channel \"" + c.id + "\" not registered: " + problem);
    call["result"] = "refused: " + problem;
    note(std::move(call));
    return false;
  }
  // Registering an existing id updates its row. Notifications store only the channel id, so those
  // already scheduled follow the new name and importance when they come due.
  SqliteStatement q(db_.handle(),
                    "INSERT INTO notification_channels (id, name, description, importance) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT(id) DO UPDATE SET name=excluded.name, description=excluded.description, "
                    "importance=excluded.importance");
  q.bind(1, c.id).bind(2, c.name).bind(3, c.description).bind(4, int64_t{c.importance});
  const bool ok = q.run();
  if (!ok) db_.report_failure("registering channel \"" + c.id + "\"", q.error());
  call["result"] = ok ? "registered" : "failed";
  note(std::move(call));
  return ok;
}

std::optional<NotificationChannel> NotificationService::channel(std::string_view id) const {
  SqliteStatement q(db_.reading(), "SELECT id, name, description, importance FROM notification_channels WHERE id=?1");
  q.bind(1, id);
  if (!q.step()) return std::nullopt;
  return NotificationChannel{q.text(0), q.text(1), q.text(2), static_cast<int>(q.integer(3))};
}

std::vector<NotificationChannel> NotificationService::channels() const {
  std::vector<NotificationChannel> out;
  SqliteStatement q(db_.reading(), "SELECT id, name, description, importance FROM notification_channels ORDER BY id");
  while (q.step()) out.push_back({q.text(0), q.text(1), q.text(2), static_cast<int>(q.integer(3))});
  return out;
}

// Returns the new id, or 0 when the request is refused or the insert fails. A fire time in the
// past is accepted and comes due at the next deliver_due(). Importance isn't looked at here,
// because it may change before delivery.
NotificationId NotificationService::schedule(const NotificationRecord& n, std::string_view channel_id) {
  const int64_t fire_ms = to_unix_ms(n.fire_time);
  nlohmann::json call{{"call", "schedule"}, {"channel", channel_id}, {"title", n.title}, {"text", n.text},
                      {"fire_time", utc_text(fire_ms)}};
  std::string problem;
  // The channel is looked up first. After that a title or a text alone is enough; only a
  // notification with neither is refused.
  if (!channel(channel_id)) problem = "channel \"" + std::string(channel_id) + "\" is not registered";
  else if (n.title.empty() && n.text.empty()) problem = "it has neither a title nor a text";
  else if (n.title.size() > max_text_bytes || n.text.size() > max_text_bytes)
    problem = "its title or text is longer than 4096 bytes";
  else if (n.small_icon.size() > 200 || n.large_icon.size() > 200) problem = "an icon name is longer than 200 bytes";
  if (!problem.empty()) {
    log_.write("Notifications: \"" + n.title + "\" not scheduled: " + problem);
    call["result"] = "refused: " + problem;
    note(std::move(call));
    return 0;
  }
  SqliteStatement q(db_.handle(),
                    "INSERT INTO notifications (channel, title, body, small_icon, large_icon, fire_ms, state, "
                    "scheduled_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'scheduled', ?7)");
  q.bind(1, channel_id).bind(2, n.title).bind(3, n.text).bind(4, n.small_icon).bind(5, n.large_icon);
  q.bind(6, fire_ms).bind(7, to_unix_ms(clock_.now()));
  if (!q.run()) {
    db_.report_failure("scheduling \"" + n.title + "\"", q.error());
    call["result"] = "failed";
    note(std::move(call));
    return 0;
  }
  // The id column is the table's rowid. SQLite remembers the last one per connection, so it is
  // read before anything else is inserted through this handle.
  const NotificationId id = sqlite3_last_insert_rowid(db_.handle());
  call["result"] = "scheduled";
  call["id"] = id;
  note(std::move(call));
  return id;
}

// Cancelled and pruned notifications have no row left, so they answer unknown, just like an id
// that was never given out.
NotificationStatus NotificationService::status(NotificationId id) const {
  SqliteStatement q(db_.reading(), "SELECT state FROM notifications WHERE id=?1");
  q.bind(1, id);
  if (!q.step()) return NotificationStatus::unknown;
  const std::string state = q.text(0);
  if (state == "scheduled") return NotificationStatus::scheduled;
  if (state == "delivered") return NotificationStatus::delivered;
  return NotificationStatus::unknown;
}

void NotificationService::cancel_all_displayed() {
  // Pending notifications stay scheduled; only rows in another state are deleted.
  SqliteStatement q(db_.handle(), "DELETE FROM notifications WHERE state <> 'scheduled'");
  if (!q.run()) db_.report_failure("cancelling the displayed notifications", q.error());
  note({{"call", "cancel_all_displayed"}, {"removed", sqlite3_changes(db_.handle())}});
}

// Removes pending and displayed notifications alike. Registered channels stay, so new ones can be
// scheduled straight away.
void NotificationService::cancel_all() {
  SqliteStatement q(db_.handle(), "DELETE FROM notifications");
  if (!q.run()) db_.report_failure("cancelling all notifications", q.error());
  note({{"call", "cancel_all"}, {"removed", sqlite3_changes(db_.handle())}});
}

int NotificationService::deliver_due() {
  // The clock is read once, so the whole batch shares one cutoff and one shown_ms. With now at
  // 5000, rows at 4000 and 5000 are due and one at 5001 waits.
  const int64_t now = to_unix_ms(clock_.now());
  std::string error;
  // The due rows are copied into a list before the loop, so the updates below don't disturb a
  // running query. Equal fire times go in order of id.
  const auto due = select_where(db_.reading(), "WHERE state='scheduled' AND fire_ms <= " + std::to_string(now) +
                                                  " ORDER BY fire_ms, id", error);
  if (!error.empty()) db_.report_failure("reading the pending notifications", error);
  int shown = 0;
  for (const auto& n : due) {
    // If the channel can't be found, its id stands in as the name with default importance 3, so
    // the notification is still shown.
    const NotificationChannel ch = channel(n.channel).value_or(NotificationChannel{n.channel, n.channel, "", 3});
    // Shown first, then marked: a crash in between shows it again rather than losing it.
    if (ch.importance > 0) {
      presenter_.present(n.record, ch);
      ++shown;
    } else {
      log_.write("Notifications: \"" + n.record.title + "\" is due on channel \"" + ch.id +
                 "\", whose importance is 0; it is not shown");
    }
    // Rows on a channel of importance 0 are marked too, or they would come due again at every
    // call. They aren't counted in the result.
    SqliteStatement q(db_.handle(), "UPDATE notifications SET state='delivered', shown_ms=?1 WHERE id=?2");
    q.bind(1, now).bind(2, n.id);
    if (!q.run()) db_.report_failure("marking \"" + n.record.title + "\" as shown", q.error());
    note({{"call", "deliver"}, {"id", n.id}, {"title", n.record.title}, {"text", n.record.text},
          {"fire_time", utc_text(n.fire_ms)}, {"shown", ch.importance > 0}});
  }
  if (!due.empty()) {
    // Pruning follows the loop so that this batch counts towards the limit. Rows of one batch
    // share shown_ms, so the higher id counts as newer: with 52 delivered rows, the two that sort
    // last are deleted.
    SqliteStatement prune(db_.handle(),
                          "DELETE FROM notifications WHERE state='delivered' AND id NOT IN (SELECT id FROM notifications "
                          "WHERE state='delivered' ORDER BY shown_ms DESC, id DESC LIMIT ?1)");
    prune.bind(1, int64_t{max_displayed});
    if (!prune.run()) db_.report_failure("forgetting old displayed notifications", prune.error());
  }
  return shown;
}

std::vector<StoredNotification> NotificationService::pending() const {
  std::string error;
  auto out = select_where(db_.reading(), "WHERE state='scheduled' ORDER BY fire_ms, id", error);
  return out;
}

std::vector<StoredNotification> NotificationService::displayed() const {
  std::string error;
  // Ordered by when they were shown, not by when they were due, which can differ if deliver_due()
  // ran late.
  return select_where(db_.reading(), "WHERE state='delivered' ORDER BY shown_ms, id", error);
}

std::vector<StoredNotification> NotificationService::read(sqlite3* db, bool include_displayed, std::string& error) {
  // Without a WHERE clause all states come back, mixed together in order of fire time.
  return select_where(db, include_displayed ? "ORDER BY fire_ms, id" : "WHERE state='scheduled' ORDER BY fire_ms, id",
                      error);
}

nlohmann::json NotificationService::to_json(const StoredNotification& n) {
  // The time is given twice: as readable text and as the stored milliseconds, which lose nothing
  // in formatting.
  return {{"id", n.id},
          {"status", n.status == NotificationStatus::scheduled   ? "scheduled"
                     : n.status == NotificationStatus::delivered ? "delivered"
                                                                 : "unknown"},
          {"channel", n.channel},
          {"title", n.record.title},
          {"text", n.record.text},
          {"small_icon", n.record.small_icon},
          {"large_icon", n.record.large_icon},
          {"fire_time", utc_text(n.fire_ms)},
          {"fire_time_ms", n.fire_ms}};
}

nlohmann::json NotificationService::report() const {
  nlohmann::json j;
  j["persistent"] = db_.persistent();
  j["channels"] = nlohmann::json::array();
  for (const auto& c : channels())
    j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
  j["pending"] = nlohmann::json::array();
  for (const auto& n : pending()) j["pending"].push_back(to_json(n));
  j["displayed"] = nlohmann::json::array();
  for (const auto& n : displayed()) j["displayed"].push_back(to_json(n));
  // The rows above come from the database and may date from earlier runs, while calls_ holds only
  // what this object noted.
  j["calls"] = calls_;
  return j;
}

}  // namespace qv
