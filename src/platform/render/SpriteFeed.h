#pragma once
// How another engine layer hands the drawing pictures it places itself (a skeleton's slots),
// without knowing the renderer: no SDL here.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

class Runtime;

// A picture another layer has drawn in the world this frame, such as a skeleton's slots. Fed
// sprites take part in the sorting like SpriteVisuals; equal orders keep the order they were fed.
struct FedSprite {
  std::string path;   // content path of the picture
  Vec2 position;      // world position of the picture's centre
  float rotation = 0.0f;  // degrees, counter-clockwise
  Vec2 size;          // world units
  bool flip_x = false;
  bool flip_y = false;
  Color color;
  int sorting_order = 0;
};

// Called in the drawing phase to add fed sprites; must not change the scene.
using SpriteFeed = std::function<void(const Runtime&, std::vector<FedSprite>&)>;

// Hands the feed to the runtime's drawing system for every frame from now on. False, keeping
// nothing, when the runtime draws nothing (it has no drawing system yet).
bool add_sprite_feed(Runtime& rt, SpriteFeed feed);

}  // namespace qv
