#pragma once
// How another engine layer hands the drawing pictures it places itself (a skeleton's slots),
// without knowing the renderer: no SDL here.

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

// An engine system that places pictures of its own (the skeletons' slots). The drawing, when
// the runtime has one, asks every such system in the drawing phase; a headless run has none
// and asks nobody, so a source never needs to know whether anything draws.
class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  // Appends this frame's pictures; must not change the scene.
  virtual void feed_sprites(const Runtime& rt, std::vector<FedSprite>& out) const = 0;
};

}  // namespace qv
