// A player's progress survives the process being killed at any moment: a child writes a counter
// as fast as it can and reports every set that returned; it is killed with SIGKILL at a random
// moment, and the next open must hold at least the last reported value and check clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/store/SqliteStore.h"

namespace qv {
namespace {

// Runs in the forked child only; never returns.
[[noreturn]] void write_counter_forever(const std::filesystem::path& file, int report_fd) {
  // What the child's store says (a refused set, its recovery) is on the test's output when it fails.
  auto store = SqliteStore::open(file, [](std::string_view line) {
    std::fprintf(stderr, "child %d: %.*s\n", static_cast<int>(::getpid()), static_cast<int>(line.size()), line.data());
  });
  // An earlier child killed between its two sets left the text one behind; catch it up first, or
  // a kill between this child's first two sets would leave it two behind.
  store->set_text("CounterText", std::to_string(store->get_int("Counter")));
  for (int32_t next = store->get_int("Counter") + 1;; ++next) {
    store->set_int("Counter", next);
    store->set_text("CounterText", std::to_string(next));
    // A set the disk refused for a moment returns all the same, kept in memory: only what has
    // reached the file is acknowledged.
    if (!store->all_saved()) continue;
    if (::write(report_fd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) _exit(3);
  }
}

TEST(SqliteStoreKillTest, EveryAcknowledgedSetSurvivesSigkill) {
  test::TempFolder folder;
  const auto file = folder / "prefs.sqlite";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Some kills land while the child is still opening (checking, copying the good copy).
  std::uniform_int_distribution<int> delay_us(0, 80000);

  int32_t acknowledged = 0;
  for (int round = 0; round < 8; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      write_counter_forever(file, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    int32_t reported = 0;
    if (round == 0) {
      // The first round waits for one acknowledged set, however slow the machine is, so the
      // test always has a value to look for.
      ASSERT_EQ(::read(pipe_fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
      acknowledged = reported;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(round == 0 ? 500 : delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    while (::read(pipe_fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
      acknowledged = std::max(acknowledged, reported);
    ::close(pipe_fds[0]);

    std::vector<std::string> warnings;
    auto store = SqliteStore::open(file, [&warnings](std::string_view line) { warnings.emplace_back(line); });
    EXPECT_TRUE(warnings.empty()) << "round " << round << ": " << warnings.front();
    const int32_t counter = store->get_int("Counter");
    EXPECT_GE(counter, acknowledged) << "round " << round;
    // The text is set after the number: it is either the same value or, killed in between, one behind.
    const std::string text = store->get_text("CounterText");
    const std::string one_behind = counter > 1 ? std::to_string(counter - 1) : "";
    EXPECT_TRUE(text == std::to_string(counter) || text == one_behind) << counter << " beside \"" << text << "\"";
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->handle(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    acknowledged = counter;
  }
  EXPECT_GT(acknowledged, 0) << "no set ever returned before a kill";
}

}  // namespace
}  // namespace qv
