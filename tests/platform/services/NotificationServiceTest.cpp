/*
 * Tests the scheduling of reminders on a real SQLite file, with a manually advanced clock and a
 * presenter that records what it is asked to show. A channel is registered first, a record is then
 * scheduled on it and gets an id, and deliver_due passes the records whose time has come to the
 * presenter. The tests follow that path through cancelling, refusals, restarts of the game and a
 * damaged or absent database.
 */
#include <gtest/gtest.h>

#include "platform/services/NotificationService.h"
#include "ServicesTestSupport.h"

namespace qv {
namespace {

using namespace std::chrono;

const NotificationChannel reminders{"channel_id", "Notifications Channel", "Reminder notifications", 3};
const auto start_time = system_clock::time_point(sys_days(year{2025} / March / 7)) + hours(18);

NotificationRecord reminder(system_clock::time_point fire, std::string text = "Play Quivorn!") {
  return {"Hey! Come back!", std::move(text), "QVN_Small", "QVN_Large", fire};
}

// The service gets references or pointers to the members here, so a test must let go of the
// service before it reopens db_. Dropping the service, reopening the database and calling open()
// again stands for a new run of the game.
class NotificationServiceTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  test::ScratchDb db_{dir_.path() / "prefs.sqlite"};
  ManualClock clock_{start_time};
  DebugLog log_ = test::quiet_log();
  test::RecordingPresenter shown_;
  std::unique_ptr<NotificationService> open() {
    return std::make_unique<NotificationService>(db_.get(), clock_, log_, shown_);
  }
};

TEST_F(NotificationServiceTest, ScheduleStatusAndCancel) {
  auto n = open();
  ASSERT_TRUE(n->register_channel(reminders));
  EXPECT_TRUE(n->register_channel(reminders)) << "registering again is harmless";
  const NotificationId a = n->schedule(reminder(start_time + days(5)), "channel_id");
  const NotificationId b = n->schedule(reminder(start_time + days(6)), "channel_id");
  ASSERT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_EQ(static_cast<int>(n->status(a)), 1) << "1 means scheduled";
  // An id larger than any handed out so far is unknown, and so is 0, which schedule uses to say
  // that it refused.
  EXPECT_EQ(n->status(a + b + 100), NotificationStatus::unknown);
  EXPECT_EQ(n->status(0), NotificationStatus::unknown);

  n->cancel_all_displayed();
  // Neither reminder has been shown yet, so clearing the displayed ones must leave both pending.
  EXPECT_EQ(n->pending().size(), 2u) << "only displayed ones go";
  n->cancel_all();
  EXPECT_TRUE(n->pending().empty());
  EXPECT_EQ(n->status(a), NotificationStatus::unknown);
  // Nothing is stored at this point, yet the new id must still be above b. An id kept by the game
  // from before the cancel can therefore never point to a different reminder.
  EXPECT_GT(n->schedule(reminder(start_time + days(5)), "channel_id"), b) << "ids are never reused";
}

TEST_F(NotificationServiceTest, RefusedSchedulesReturnZeroWithAMessage) {
  struct Case {
    const char* name;
    NotificationRecord record;
    std::string channel;
    std::string message;
  };
  auto n = open();
  n->register_channel(reminders);
  // The empty record and the 5000-character text use a registered channel, so only their content
  // can be the reason for the refusal.
  for (const auto& c : std::vector<Case>{
           {"unregistered channel", reminder(start_time), "other", "channel \"other\" is not registered"},
           {"empty record", NotificationRecord{"", "", "", "", start_time}, "channel_id", "neither a title nor a text"},
           {"huge text", reminder(start_time, std::string(5000, 'x')), "channel_id", "longer than 4096"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(n->schedule(c.record, c.channel), 0);
    EXPECT_TRUE(test::log_has(log_, c.message)) << test::all_lines(log_);
  }
  // A refused record must not leave a row behind, whatever the reason was.
  EXPECT_TRUE(n->pending().empty());
  EXPECT_FALSE(n->register_channel({"bad", "Bad", "", 9}));
  EXPECT_TRUE(test::log_has(log_, "importance must be 0 to 4"));
}

// What the reminder component does on every scene change: one reminder stays pending.
TEST_F(NotificationServiceTest, RescheduleFlowLeavesOnePendingReminder) {
  auto n = open();
  // Three passes run at 0, 3 and 6 minutes after start_time. Each one cancels what the pass before
  // left, and inside a pass the first schedule is cancelled and made again once its status is
  // known.
  for (int scene_change = 0; scene_change < 3; ++scene_change) {
    n->cancel_all();
    n->cancel_all_displayed();
    n->register_channel(reminders);
    const auto record = reminder(clock_.now() + days(5), "Tarvik needs your help in Level3");
    const NotificationId id = n->schedule(record, "channel_id");
    if (n->status(id) == NotificationStatus::scheduled) {
      n->cancel_all();
      n->schedule(record, "channel_id");
    }
    clock_.advance(minutes(3));
  }
  const auto pending = n->pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].record.text, "Tarvik needs your help in Level3");
  // Only the reminder of the last pass is left. That pass ran at 6 minutes, so it fires 5 days
  // after that moment.
  EXPECT_EQ(pending[0].record.fire_time, start_time + minutes(6) + days(5));
}

TEST_F(NotificationServiceTest, PendingOnesOutliveTheGame) {
  NotificationId id = 0;
  {
    auto n = open();
    n->register_channel(reminders);
    id = n->schedule(reminder(start_time + days(5)), "channel_id");
  }
  db_.reopen();
  auto n = open();
  // The id from the first run still names the same reminder in the second.
  EXPECT_EQ(n->status(id), NotificationStatus::scheduled);
  const auto r = n->report();
  ASSERT_EQ(r["pending"].size(), 1u);
  EXPECT_EQ(r["pending"][0]["text"], "Play Quivorn!");
  // Start time is 18:00 UTC on 7 March, and five days later gives this value. The report writes
  // times in UTC with milliseconds.
  EXPECT_EQ(r["pending"][0]["fire_time"], "2025-03-12T18:00:00.000Z");
  // This run has not registered the channel, so its name comes from the database.
  EXPECT_EQ(r["channels"][0]["name"], "Notifications Channel");
}

TEST_F(NotificationServiceTest, DueOnesAreShownOnceAndLeavePending) {
  struct Case {
    milliseconds fire_offset;  // from the moment of delivery
    bool due;
  };
  // The cases sit on both sides of the limit: a reminder is due when its time is equal to now or
  // earlier, and one millisecond later is not yet due.
  for (const auto& c : std::vector<Case>{{-days(2), true}, {milliseconds(0), true}, {milliseconds(1), false}, {days(5), false}}) {
    SCOPED_TRACE(c.fire_offset.count());
    db_.reopen();
    auto n = open();
    // The database file is shared by the cases, and a case that is not due leaves its reminder
    // pending. Without this cancel it would be counted in the next case.
    n->cancel_all();
    shown_.shown.clear();
    n->register_channel(reminders);
    const NotificationId id = n->schedule(reminder(start_time + c.fire_offset), "channel_id");
    EXPECT_EQ(n->deliver_due(), c.due ? 1 : 0);
    EXPECT_EQ(n->deliver_due(), 0) << "never shown twice";
    ASSERT_EQ(shown_.shown.size(), c.due ? 1u : 0u);
    EXPECT_EQ(n->pending().size(), c.due ? 0u : 1u);
    // A shown reminder leaves the pending list but keeps the status delivered until the displayed
    // ones are cancelled.
    EXPECT_EQ(n->status(id), c.due ? NotificationStatus::delivered : NotificationStatus::scheduled);
    if (c.due) {
      EXPECT_EQ(shown_.shown[0].record.title, "Hey! Come back!");
      EXPECT_EQ(shown_.shown[0].channel.name, "Notifications Channel");
      n->cancel_all_displayed();
      EXPECT_EQ(n->status(id), NotificationStatus::unknown);
    }
  }
}

TEST_F(NotificationServiceTest, ReminderFromLastRunIsShownWhenTheGameStartsLate) {
  {
    auto n = open();
    n->register_channel(reminders);
    n->schedule(reminder(start_time + days(5)), "channel_id");
  }
  db_.reopen();
  // The new run begins an hour after the reminder was due. Being late must not drop it.
  clock_.advance(days(5) + hours(1));
  auto n = open();
  EXPECT_EQ(n->deliver_due(), 1);
  ASSERT_EQ(shown_.shown.size(), 1u);
  EXPECT_EQ(shown_.shown[0].record.text, "Play Quivorn!");
  EXPECT_TRUE(n->pending().empty());
}

TEST_F(NotificationServiceTest, DamagedOrMissingDatabaseNeverStopsTheGame) {
  // A table of ours with a foreign layout is kept aside, not dropped.
  sqlite3_exec(db_.get(), "CREATE TABLE notifications (what TEXT); INSERT INTO notifications VALUES ('keep me')",
               nullptr, nullptr, nullptr);
  {
    auto n = open();
    n->register_channel(reminders);
    // A positive id shows that a usable table was made beside the one set aside.
    EXPECT_GT(n->schedule(reminder(start_time), "channel_id"), 0);
    EXPECT_TRUE(test::log_has(log_, "unexpected layout"));
  }
  sqlite3_stmt* q = nullptr;
  // The old table lives on under a new name with a suffix that varies, so the search matches only
  // the beginning of the name.
  sqlite3_prepare_v2(db_.get(), "SELECT name FROM sqlite_master WHERE name LIKE 'notifications_unreadable_%'", -1, &q, nullptr);
  EXPECT_EQ(sqlite3_step(q), SQLITE_ROW);
  sqlite3_finalize(q);

  // No database at all: the service runs in memory and says so.
  NotificationService n(nullptr, clock_, log_, shown_);
  EXPECT_TRUE(test::log_has(log_, "in memory"));
  // Read before anything was written (the memory is opened and the tables made on first write).
  EXPECT_TRUE(n.pending().empty());
  EXPECT_EQ(n.deliver_due(), 0);
  n.register_channel(reminders);
  const NotificationId id = n.schedule(reminder(start_time), "channel_id");
  EXPECT_EQ(n.status(id), NotificationStatus::scheduled);
  // Scheduling works as usual in memory, but the report has to admit that nothing will outlive the
  // run.
  EXPECT_FALSE(n.report()["persistent"].get<bool>());
}

}  // namespace
}  // namespace qv
