/*
 * Each burst is added to one list of particles, which advance ages, moves and prunes. play draws
 * the random values once, at birth, so later motion needs no further draws. color_at and size_at
 * compute a particle's look from its age over its lifetime and store nothing.
 */
#include "platform/render/BurstEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace {

// Content may give the limits either way round; a bad pair must never reach the distribution.
float between(Random& r, float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return 0.0f;
  if (a > b) std::swap(a, b);
  if (a == b) return a;
  return r.uniform(a, b);
}

}  // namespace

void BurstEmitter::play() {
  Random& rng = runtime().random();
  // With 4090 particles alive and a count of 20, n is 6; a negative count gives 0.
  const int n = std::clamp(count, 0, kMaxParticles - static_cast<int>(std::min<size_t>(particles_.size(), kMaxParticles)));
  const Vec2 origin = object().position();
  const float base = object().rotation() + direction;
  const float half = std::clamp(spread, 0.0f, 360.0f) * 0.5f;
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.position = origin;
    const float angle = base + between(rng, -half, half);
    p.velocity = rotate(Vec2{1.0f, 0.0f}, angle) * between(rng, speed_min, speed_max);
    // The floor keeps color_at and size_at from dividing by zero.
    p.lifetime = std::max(between(rng, lifetime_min, lifetime_max), 0.001f);
    p.spin = between(rng, -std::fabs(spin_max), std::fabs(spin_max));
    p.angle = between(rng, 0.0f, 360.0f);
    particles_.push_back(p);
  }
}

void BurstEmitter::advance(double dt) {
  const float d = static_cast<float>(dt);
  for (auto& p : particles_) {
    p.age += d;
    p.velocity += gravity * d;
    p.position += p.velocity * d;
    p.angle += p.spin * d;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

Color BurstEmitter::color_at(const Particle& p) const {
  if (colors.empty()) return {};
  if (colors.size() == 1) return colors.front();
  const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f) * static_cast<float>(colors.size() - 1);
  // With three colours at 75% of life, life is 1.5, so i is 1 and f is 0.5: halfway from the
  // second to the third. At full life the cap keeps i + 1 inside the list.
  const size_t i = std::min(static_cast<size_t>(life), colors.size() - 2);
  const float f = life - static_cast<float>(i);
  const Color& a = colors[i];
  const Color& b = colors[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

float BurstEmitter::size_at(const Particle& p) const {
  const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return std::max(size_start + (size_end - size_start) * f, 0.0f);
}

}  // namespace qv
