#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace qv {
namespace {

TEST(DebugLog, SecretsNeverReachALineAndLinesCarryTheGameTime) {
  DebugLog log;
  log.set_echo(false);
  double t = 1.5;
  log.set_time_source(&t);
  log.add_secret("k3y");
  log.add_secret("k3y-long");  // contains the shorter one: masked whole
  log.add_secret("");          // ignored
  log.write("key is k3y-long, again k3y, and k3yk3y");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "key is ***, again ***, and ******");
  EXPECT_DOUBLE_EQ(log.lines()[0].time, 1.5);
}

}  // namespace
}  // namespace qv
