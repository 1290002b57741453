#pragma once
// A particle effect: play() throws `count` particles out from the object's position at once.
// Each flies in a direction within `spread` degrees around `direction` (relative to the object's
// rotation), at a speed between the two limits, falls with `gravity`, and lives between the
// two lifetimes, fading through `colors` (evenly spaced over its life; one colour stays) while
// its size goes from `size_start` to `size_end`. Directions, speeds and lifetimes come from the
// runtime's seeded random source, so a replayed run shows the same particles.
//
// play() and stop() may be called from any hook. MotionSystem moves the particles in the late
// phase by the frame's scaled time; the renderer draws them in the world with `sorting_order`.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float spin = 0.0f;
  float angle = 0.0f;
};

class BurstEmitter : public Component {
 public:
  static constexpr int kMaxParticles = 4096;

  int count = 20;
  float lifetime_min = 0.5f;
  float lifetime_max = 1.0f;
  float speed_min = 1.0f;
  float speed_max = 3.0f;
  float direction = 90.0f;  // degrees, counter-clockwise from the object's x axis
  float spread = 360.0f;    // degrees, the whole fan
  Vec2 gravity{0.0f, -9.8f};
  std::vector<Color> colors{Color{1, 1, 1, 1}, Color{1, 1, 1, 0}};
  float size_start = 0.2f;  // world units
  float size_end = 0.05f;
  float spin_max = 0.0f;    // degrees per second, either way
  SpriteRef sprite;         // none: a soft round dot
  int sorting_order = 0;
  bool play_on_start = false;

  static void describe(TypeBuilder<BurstEmitter>& t) {
    t.field("count", &BurstEmitter::count)
        .field("lifetime_min", &BurstEmitter::lifetime_min)
        .field("lifetime_max", &BurstEmitter::lifetime_max)
        .field("speed_min", &BurstEmitter::speed_min)
        .field("speed_max", &BurstEmitter::speed_max)
        .field("direction", &BurstEmitter::direction)
        .field("spread", &BurstEmitter::spread)
        .field("gravity", &BurstEmitter::gravity)
        .field("colors", &BurstEmitter::colors)
        .field("size_start", &BurstEmitter::size_start)
        .field("size_end", &BurstEmitter::size_end)
        .field("spin_max", &BurstEmitter::spin_max)
        .field("sprite", &BurstEmitter::sprite)
        .field("sorting_order", &BurstEmitter::sorting_order)
        .field("play_on_start", &BurstEmitter::play_on_start)
        .method("Play", &BurstEmitter::play)
        .method("Stop", &BurstEmitter::stop);
  }

  // Adds one burst; earlier particles fly on. At most kMaxParticles live at once.
  void play();
  // Removes every particle at once.
  void stop() { particles_.clear(); }
  bool is_playing() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // The colour and size of a particle at its age.
  Color color_at(const Particle& p) const;
  float size_at(const Particle& p) const;

  // Called by MotionSystem once per frame; drops particles past their lifetime.
  void advance(double dt);

  void on_scene_start() override {
    if (play_on_start) play();
  }
  void on_disable() override { stop(); }

 private:
  std::vector<Particle> particles_;
};

}  // namespace qv
