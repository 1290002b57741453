// The shipped levels carry the screen layout with their own number, and the sprite hero's level
// is won by its demo's three releases.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "layout/Resolutions.h"
#include "support/PlayFixture.h"
#include "../shooting/ShootingScene.h"

namespace qv::test {
namespace {

// Every shipped template by name, for a level scene that copies the shipped furniture's.
std::vector<std::string> shipped_templates() {
  std::vector<std::string> names;
  const std::filesystem::path root = std::string(QV_SOURCE_DIR) + "/content/templates";
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".json")
      names.push_back(std::filesystem::relative(e.path(), root).replace_extension().generic_string());
  return names;
}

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

// The runner's sim needs the scene in the build list; this plays the shipped scene without it.
TEST(ShippedLayout, Level11IsWonByItsDemo) {
  const nlohmann::json demo = nlohmann::json::parse(shipped_text("scenes/Level11.demo.json"));
  {
    const Vec2 screen{1920, 1080};
    PlayFixture play({{"Level11", shipped_scene("Level11")["objects"].dump()}}, shipped_templates());
    for (const auto& e : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/content/pieces"))
      play.write("pieces/" + e.path().filename().string(), shipped_text("pieces/" + e.path().filename().string()));
    auto h = std::make_unique<Hands>();
    Hands* hands = h.get();
    play.rt().add_system(std::move(h));
    play.rt().set_screen_size(screen);
    play.rt().load_scene_now("Level11");
    double now = 0.0;
    for (const auto& e : demo["events"]) {
      const double t = e["t"].get<double>();
      while (now + 1e-9 < t) {
        play.frames(1);
        now += PlayFixture::kFrame;
      }
      if (e["pointer"] == "down") {
        const Vec2 at{e["world"][0].get<float>(), e["world"][1].get<float>()};
        const Vec2 s = Camera::main_camera(play.rt())->world_to_screen(at, screen);
        hands->next.push_back([s](InputState& in) { in.press(s); });
      } else {
        hands->next.push_back([](InputState& in) { in.release(); });
      }
    }
    play.seconds(8);
    const auto& gm = *game::GameManager::m_instance;
    EXPECT_EQ(gm.HitedEnemies, gm.MaxEnemy);
    EXPECT_EQ(gm.currentbullets, 2);
    EXPECT_TRUE(play.find_path("Canvas/WinWindow")->active_self());
  }
}

}  // namespace
}  // namespace qv::test
