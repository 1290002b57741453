/*
 * Works out each frame the points of up to three lines shown while the player aims, and empties
 * them when no aim is held or the spawn point is missing. on_frame turns the arm first, then reads
 * the shot's start and direction from the spawn object. guide_path marches a circle along that
 * direction with first_touch, reflects the direction about a normal taken from nearest_on_outline,
 * and marches a second, shorter stretch. Points are computed in world space, and set_points
 * converts them for lines that hold local ones.
 */
#include "shooting/AimGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/UiInputSystem.h"
#include "platform/store/PreferenceStore.h"
#include "shooting/Fire.h"
#include "shooting/HeroTargetController.h"
#include "shooting/QVNBeginnerModel.h"
#include "shooting/rotateArm.h"

namespace qv::game {

namespace {

// Things an arrow ends its flight at (or passes on through): no rebound to show after them.
bool ends_the_flight(const SceneObject& o) {
  return o.compare_tag("box") || o.compare_tag("button") || o.compare_tag("portal") || o.compare_tag("Explosive");
}

// Projects p onto the line through a and b and clamps the fraction, so a point beyond an end gives
// that end. With a = (0,0), b = (4,0) and p = (1,3), t is 4 / 16 = 0.25 and the result (1,0). An
// edge of no length takes t = 0 and gives a.
Vec2 closest_on_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// The collider's outline point nearest to p, in the world.
Vec2 nearest_on_outline(const PhysicsShape& shape, Vec2 p) {
  const ShapeOutline outline = shape.outline();
  const SceneObject& o = shape.object();
  // The circle's first outline point is its centre in local space. Its radius follows the larger
  // scale factor: 0.5 at scale (2,-3) becomes 1.5.
  if (outline.kind == ShapeOutline::Kind::circle && !outline.points.empty()) {
    const Vec2 c = o.transform_point(outline.points[0]);
    const Vec2 d = (p - c).normalized();
    const float r = outline.radius * std::max(std::fabs(o.lossy_scale().x), std::fabs(o.lossy_scale().y));
    return c + d * r;
  }
  // An outline without edges leaves best at p, so guide_path gets a zero normal and uses its
  // fallback.
  Vec2 best = p;
  float best_d = std::numeric_limits<float>::max();
  const size_t n = outline.points.size();
  // A polygon also has the edge from its last point back to its first, which the modulo below
  // supplies; an open outline of n points has n - 1 edges.
  const size_t edges = outline.kind == ShapeOutline::Kind::polygon ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < edges; ++i) {
    const Vec2 q = closest_on_segment(p, o.transform_point(outline.points[i]), o.transform_point(outline.points[(i + 1) % n]));
    const float d = (q - p).length();
    if (d < best_d) best_d = d, best = q;
  }
  return best;
}

void set_points(LineVisual* line, std::vector<Vec2> points) {
  if (!line) return;
  if (!line->world_space)
    for (Vec2& p : points) p = line->object().inverse_transform_point(p);
  line->points = std::move(points);
}

}  // namespace

void AimGuide::describe(TypeBuilder<AimGuide>& t) {
  t.field("from", &AimGuide::from)
      .field("model", &AimGuide::model)
      .field("arm", &AimGuide::arm)
      .field("aim_line", &AimGuide::aim_line)
      .field("guide_line", &AimGuide::guide_line)
      .field("arc_line", &AimGuide::arc_line)
      .field("aim_length", &AimGuide::aim_length)
      .field("arrow_radius", &AimGuide::arrow_radius)
      .field("stub_length", &AimGuide::stub_length)
      .field("max_length", &AimGuide::max_length)
      .field("arc_radius", &AimGuide::arc_radius);
}

// Has to run every frame, aim or not: a press is classified only in the frame it goes down, and
// the answer is kept until the next press.
bool AimGuide::aiming() {
  const InputState& in = runtime().input();
  if (in.pointer_went_down()) {
    const auto* ui = runtime().system<UiInputSystem>();
    press_on_ui_ = in.pointer_over_ui() || (ui && ui->pointer_over_ui(runtime(), in.pointer_position()));
  }
  if (const QVNBeginnerModel* m = model.get()) return m->readytoaim;
  const GameManager* gm = GameManager::m_instance.get();
  const HeroTargetController* hero = HeroTargetController::m_instance.get();
  const Fire* bow = Fire::m_instance.get();
  const bool in_flight = (hero && hero->FireInProgress) || (bow && bow->FireInProgress);
  return in.pointer_held() && !press_on_ui_ && gm && !gm->GameEnd && !in_flight;
}

std::optional<float> AimGuide::first_touch(Vec2 start, Vec2 direction, float limit, const PhysicsShape** what) const {
  auto* physics = runtime().system<PhysicsSystem>();
  if (!physics) return std::nullopt;
  // A zero radius would make the step zero and the march endless, so unusable values fall back to
  // 0.12.
  const float r = std::isfinite(arrow_radius) && arrow_radius > 0.0f ? arrow_radius : 0.12f;
  auto touching = [&](float s) -> const PhysicsShape* {
    for (const ShapeHit& h : physics->shapes_in_circle(start + direction * s, r)) {
      if (!h.shape || h.shape->trigger() || !h.body_object) continue;
      if (h.body_object->compare_tag("ARROWS")) continue;
      return h.shape;
    }
    return nullptr;
  };
  // Steps shorter than the arrow's width, so nothing the arrow would touch slips between them;
  // then halving the last step finds the touch to a hundredth of the radius.
  const float step = r * 1.5f;
  float before = 0.0f;
  if (touching(0.0f)) return std::nullopt;  // the bow stands inside something: no guide
  for (float s = step; s <= limit + step; s += step) {
    // The last probe lands exactly on the limit: with a step of 0.18 and a limit of 1.6, the
    // probes run 0.18 to 1.44, then 1.6 instead of 1.62.
    const float at = std::min(s, limit);
    if (const PhysicsShape* hit = touching(at)) {
      // Throughout the halving, lo is a distance found clear and hi one found touching. Eight
      // halvings shrink a 0.18 step to about 0.0007.
      float lo = before, hi = at;
      for (int k = 0; k < 8; ++k) {
        const float mid = (lo + hi) * 0.5f;
        if (touching(mid)) hi = mid;
        else lo = mid;
      }
      // Asked again at the refined distance, because the coarse probe may have reported a
      // different collider from the one met first.
      if (what) *what = touching(hi);
      if (what && !*what) *what = hit;
      return lo;
    }
    before = at;
    if (at >= limit) break;
  }
  return std::nullopt;
}

std::vector<Vec2> AimGuide::guide_path(Vec2 start, Vec2 direction) const {
  if (!runtime().system<PhysicsSystem>()) return {};
  std::vector<Vec2> path{start};
  const PhysicsShape* hit = nullptr;
  // The march needs a finite limit to end.
  const float limit = std::isfinite(max_length) && max_length > 0.0f ? max_length : 40.0f;
  const auto s = first_touch(start, direction, limit, &hit);
  if (!s) {
    path.push_back(start + direction * limit);
    return path;
  }
  const Vec2 touch = start + direction * *s;
  path.push_back(touch);
  const SceneObject* owner = hit ? &hit->object() : nullptr;
  if (!hit || (owner && ends_the_flight(*owner))) return path;
  Vec2 normal = (touch - nearest_on_outline(*hit, touch)).normalized();
  // With no usable normal the arrow is shown coming straight back: dn is then -1 and the rebound
  // is the reversed direction.
  if (normal.x == 0.0f && normal.y == 0.0f) normal = direction * -1.0f;
  const float dn = direction.x * normal.x + direction.y * normal.y;
  // Mirrors the direction about the wall: (0.6,-0.8) on a floor with normal (0,1) has dn = -0.8
  // and leaves as (0.6,0.8).
  const Vec2 rebound = (direction - normal * (2.0f * dn)).normalized();
  const float stub = std::isfinite(stub_length) && stub_length > 0.0f ? stub_length : 1.6f;
  // Started a hair off the wall, so the rebound does not find the wall it leaves.
  const Vec2 off = touch + normal * 0.02f;
  const auto next = first_touch(off, rebound, stub, nullptr);
  path.push_back(off + rebound * (next ? *next : stub));
  return path;
}

void AimGuide::on_frame() {
  // An arm that turns after this step would leave the line a frame behind it, and a release in
  // the next frame would shoot along the arm, not the line.
  if (rotateArm* a = arm.get(); a && a->is_live()) a->aim_at_pointer();
  const bool aim = aiming();
  SceneObject* spawn = from.get();
  if (!aim || !spawn) {
    set_points(aim_line.get(), {});
    set_points(guide_line.get(), {});
    set_points(arc_line.get(), {});
    return;
  }
  const Vec2 start = spawn->position();
  const Vec2 dir = spawn->right().normalized();
  set_points(aim_line.get(), {start, start + dir * aim_length});
  const bool guide_on = runtime().has_prefs() && runtime().prefs().get_text("AIM_GUIDE") == "ON";
  set_points(guide_line.get(), guide_on ? guide_path(start, dir) : std::vector<Vec2>{});
  if (rotateArm* a = arm.get(); a && arc_line.get()) {
    SceneObject* pivot = a->bras.get();
    const SpriteVisual* part = a->my.get();
    // The reachable arc depends on the arm's current sprite, so the upper limit is looked up every
    // frame.
    const float upper = part ? rotateArm::upper_limit(part->sprite) : rotateArm::kHighLimit;
    const Vec2 c = pivot ? pivot->position() : start;
    std::vector<Vec2> arc;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
      // Seventeen points make sixteen equal spans with both limits included; i = 8 is the angle
      // halfway between them.
      const float deg = rotateArm::kLowLimit + (upper - rotateArm::kLowLimit) * static_cast<float>(i) / kSteps;
      const float rad = deg * 3.14159265f / 180.0f;
      arc.push_back(c + Vec2{std::cos(rad), std::sin(rad)} * arc_radius);
    }
    set_points(arc_line.get(), std::move(arc));
  } else {
    set_points(arc_line.get(), {});
  }
}

}  // namespace qv::game
