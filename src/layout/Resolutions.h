#pragma once
// Fits a level to the screen's shape: the left and right walls go to the screen's edges, the
// background is scaled and lifted, and the hero stands at the group's place. One per level scene.
//
// Hooks: on_create takes the hero (`Tarvik`) into `tarvik` and shows it, before any scene-start
// step runs, so the in-level chooser may still hide it afterwards. on_scene_start lays out once;
// a later change of the screen's size is not followed. Nothing is spawned or removed.
//
// The table's positions are in layout units; `layout_units` is the size of one in world units,
// so a level built at another scale (ours are half the size) uses the same table.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Resolutions : public Component {
 public:
  struct Ratio {
    float first = 0.0f;
    float second = 1.0f;
    bool operator==(const Ratio&) const = default;
  };
  // The positions and scale of one screen group, in layout units.
  struct Group {
    int number = 9;
    float wall_x = 24.0f;
    float background_scale = 2.5f;
    bool background_keeps_x = false;  // groups 1 and 8 keep the background's x
    float background_x = 0.0f;
    float background_y = 3.0f;
    float hero_x = -18.44f;
    bool sets_hero_y = false;
    float hero_y = 0.0f;
  };

  // Where the hero's copy stands when it is made from a template, in layout units.
  static constexpr Vec2 kHeroSpawn{-10.86f, -9.48f};

  ObjectRef leftWall;
  ObjectRef rightWall;
  ObjectRef BG;
  ObjectRef Tarvik;
  ObjectRef tarvik;
  int levelNumber = 0;
  float layout_units = 1.0f;
  // Other heroes on the hero's spot (the in-level chooser shows one of them): they get the
  // hero's place too, so whichever is shown stands where the group puts the hero.
  std::vector<ObjectRef> heroes_beside;
  // The hero stands on the level's own floor: group 7's hero height is not applied, so the hero
  // never floats above (or sinks into) a floor the table does not know.
  bool hero_on_floor = false;

  static void describe(TypeBuilder<Resolutions>& t);

  static Ratio GetAspectRatio(int x, int y);
  // The group for a screen of w x h pixels, tested in order; 3 is the 4:3 group.
  static Group group_for(int w, int h);
  // The background height a level number gets in a group, in layout units; none outside the
  // group's ranges.
  static std::optional<float> background_height(int group, int level_number);
  // The whole number after "Level" in a scene name, or none when the rest is not one.
  static std::optional<int> scene_number(const std::string& scene_name);

  void on_create() override;
  void on_scene_start() override;

 private:
  void lay_out_group(const Group& g);
  void lay_out_four_by_three();
  void report_unset(const char* field);
};

}  // namespace qv::game
