// The two auto-shoot buttons of the shipped templates in a small level: the offer plays a
// rewarded ad whose reward loads the missile, the tutorial's button loads it at once.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/PushButton.h"
#include "support/LevelFixture.h"

namespace qv::test {
namespace {

// The shipped template's object, renamed, to stand in a test scene.
std::string shipped_object(const std::string& name, const std::string& as) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/templates/" + name + ".json");
  nlohmann::json object = nlohmann::json::parse(in)["objects"][0];
  object["name"] = as;
  return object.dump();
}

LevelFixture level_with_buttons() {
  LevelShape shape;
  shape.extra_objects = ", " + shipped_object("AutoShootOffer", "Offer") + ", " + shipped_object("AutoShootFree", "Free");
  return LevelFixture({{"Level4", level_objects(shape)}});
}

void press(LevelFixture& f, const std::string& panel) {
  SceneObject* b = f.rt().find_path(panel + "/AutoShootButton");
  ASSERT_NE(b, nullptr) << panel;
  b->get_component<PushButton>()->click();
}

TEST(AutoShootButton, TheOfferGrantsTheMissileOnlyOnceTheAdIsWatched) {
  LevelFixture f = level_with_buttons();
  f.load("Level4");
  f.run(1.0);  // the rewarded ad loads
  press(f, "Offer");
  f.run(0.1);
  EXPECT_EQ(f.gm().RewardType, "AutoShootBullet");
  EXPECT_EQ(f.gm().bulletname, 0) << "nothing before the ad is watched";
  ASSERT_TRUE(f.ads().finish());
  f.run(0.1);
  EXPECT_EQ(f.gm().bulletname, 1);
}

TEST(AutoShootButton, TheTutorialButtonGrantsTheMissileWithoutAnAd) {
  LevelFixture f = level_with_buttons();
  f.load("Level4");
  f.run(1.0);
  press(f, "Free");
  f.run(0.1);
  EXPECT_EQ(f.gm().RewardType, "AutoShootBullet");
  EXPECT_EQ(f.gm().bulletname, 1);
  EXPECT_TRUE(f.ad_history("show").empty());
}

}  // namespace
}  // namespace qv::test
