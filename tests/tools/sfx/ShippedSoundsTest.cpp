// Every recipe in content/sounds/ must render into a clip the game can play as it is: no
// clipping, no offset, no click at either end, a length that fits its use.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "sfx/ClipStats.h"
#include "sfx/RecipeReader.h"
#include "sfx/SoundRenderer.h"

namespace qv::sfx {
namespace {

std::filesystem::path sounds_dir() {
  const char* content = std::getenv("QV_CONTENT_DIR");
  return std::filesystem::path(content ? content : QV_SOURCE_DIR "/content") / "sounds";
}

TEST(ShippedSounds, EveryClipTheGameAsksForHasARecipe) {
  // The sound player's clips, the arrow's and missile's own sounds, the door button's click,
  // the level's win and loss sounds and the music.
  const char* needed[] = {"touch", "release",     "bounce",     "stone",          "blast",      "die",
                          "laugh", "missile_die", "click",      "buy_click",      "win",        "lose",
                          "music", "door_button", "missile_launch"};
  for (const char* name : needed)
    EXPECT_TRUE(std::filesystem::exists(sounds_dir() / (std::string(name) + ".json"))) << name;
}

TEST(ShippedSounds, EveryRecipeRendersWithinLevelAndLengthLimits) {
  const std::set<std::string> jingles = {"win", "lose"};
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sounds_dir())) {
    if (entry.path().extension() != ".json") continue;
    ++checked;
    const SoundRecipe recipe = RecipeReader::read_file(entry.path());
    const Clip clip = SoundRenderer::render(recipe);
    const ClipStats s = ClipStats::of(clip);
    SCOPED_TRACE(recipe.name);
    EXPECT_EQ(clip.clipped, 0);
    EXPECT_LT(s.peak, 0.9);
    EXPECT_GT(s.peak, 0.2);  // audible next to the others
    EXPECT_LT(std::fabs(s.dc), 0.01);
    if (recipe.name == "music") {
      EXPECT_TRUE(clip.loop);
      EXPECT_GE(s.seconds, 8.0);
      EXPECT_LE(s.seconds, 16.0);
      EXPECT_LE(s.seam, s.largest_step);
    } else {
      EXPECT_FALSE(clip.loop);
      EXPECT_LT(s.first, 0.001);
      EXPECT_LT(s.last, 0.001);
      EXPECT_GE(s.seconds, 0.05);
      EXPECT_LE(s.seconds, jingles.count(recipe.name) ? 3.0 : 1.5);
    }
  }
  EXPECT_GT(checked, 0) << "no recipes found in " << sounds_dir();
}

}  // namespace
}  // namespace qv::sfx
