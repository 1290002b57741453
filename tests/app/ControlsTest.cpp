// The shipped game played without a mouse, through the runner: a level won with gamepad events
// alone, and the menus walked into a level with keys alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/TempContent.h"

namespace {

using nlohmann::json;

json sim(const std::string& args, const json& timeline) {
  qv::test::TempContent tmp;
  tmp.write("input.json", timeline.dump());
  const std::string cmd = std::string("'") + QV_APP_PATH + "' sim -q --content '" + QV_SOURCE_DIR + "/content' " + args + " --input '" +
                          (tmp.dir() / "input.json").string() + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  return json::parse(out, nullptr, false);
}

TEST(Controls, Level2IsWonWithTheGamepadAlone) {
  // The left stick points the shot up at the ceiling left of the pillar and springs back; the
  // aim stays held, and "a" lets the arrow go. It drops through the Grulk on the ledge and then
  // the one on the floor.
  const double up = 48.4 * 3.14159265358979 / 180.0;
  const json pad = {{"events", json::array({{{"t", 5.0}, {"pad_axis", "leftx"}, {"value", std::cos(up)}}, {{"t", 5.0}, {"pad_axis", "lefty"}, {"value", -std::sin(up)}},
                                             {{"t", 5.4}, {"pad_axis", "leftx"}, {"value", 0}}, {{"t", 5.4}, {"pad_axis", "lefty"}, {"value", 0}},
                                             {{"t", 6.0}, {"pad", "a"}},
                                             // "a" closes the advertisement the win brings up.
                                             {{"t", 12.0}, {"pad", "a"}}})}};
  const json r = sim("--scene Level2 --until 12.5", pad);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["level"]["HitedEnemies"], 2);
  EXPECT_EQ(r["level"]["currentbullets"], 4) << "one arrow";
  EXPECT_EQ(r["level"]["WinWindow"], true);
  EXPECT_TRUE(r["ads"]["on_screen"].is_null());
  EXPECT_EQ(r["focus"], "Canvas/WinWindow/Next") << "the win window's main action has the focus";
}

TEST(Controls, TheKeysAloneWalkFromTheMenuThroughTheMapIntoTheFirstLevel) {
  struct Step {
    double t;
    const char* key;
    const char* scene;
    const char* focus;  // after the key
  };
  const Step steps[] = {
      {1.0, "tab", "index", "Canvas/Play"},  // the first key shows where the focus is
      {1.5, "down", "index", "Canvas/Continue"},
      {2.0, "up", "index", "Canvas/Play"},
      {2.5, "enter", "MainLevel", "Canvas/Level1"},  // the map starts on the level to play next
      {6.0, "enter", "Level1", "TutorialCanvas/Welcome/OK"},
  };
  json events = json::array();
  for (const Step& s : steps) events.push_back({{"t", s.t}, {"key", s.key}});
  for (size_t i = 0; i < std::size(steps); ++i) {
    const double until = i + 1 < std::size(steps) ? steps[i + 1].t - 0.1 : 12.0;
    const json r = sim("--scene index --until " + std::to_string(until), {{"events", events}});
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["scene"], steps[i].scene) << "after " << steps[i].key << " at " << steps[i].t;
    EXPECT_EQ(r["focus"], steps[i].focus) << "after " << steps[i].key << " at " << steps[i].t;
  }
}

}  // namespace
