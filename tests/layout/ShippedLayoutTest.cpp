// The shipped levels carry the screen layout with their own number. (Each level's reference
// solutions, replayed on every screen group by the level checks, show that the layout keeps it
// winnable.)

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "layout/Resolutions.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

nlohmann::json shipped_scene(const std::string& name) { return nlohmann::json::parse(shipped_text("scenes/" + name + ".json")); }

TEST(ShippedLayout, EveryLevelCarriesTheLayoutWithItsNumber) {
  int levels = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/content/scenes")) {
    const std::string name = e.path().stem().string();
    const auto number = game::Resolutions::scene_number(name);
    if (name.rfind("Level", 0) != 0 || !number || e.path().extension() != ".json") continue;
    const int n = *number;
    ++levels;
    const nlohmann::json scene = shipped_scene(name);
    int layouts = 0;
    for (const auto& o : scene["objects"]) {
      if (o.value("template", "") != "Layout") continue;
      ++layouts;
      bool numbered = false;
      for (const auto& ov : o.value("overrides", nlohmann::json::array()))
        numbered |= ov.value("component", "") == "Resolutions" && ov["fields"].value("levelNumber", -1) == n;
      EXPECT_TRUE(numbered) << name << ": the layout's levelNumber is not " << n;
    }
    EXPECT_EQ(layouts, 1) << name;
  }
  EXPECT_GE(levels, 4);
}

}  // namespace
}  // namespace qv::test
