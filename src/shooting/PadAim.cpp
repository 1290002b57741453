/*
 * Turns the stick, the direction keys and the shoot buttons into moves, presses and releases of
 * the shared pointer. An update first refreshes the trigger's edges and stops early when a pointer
 * device was used last or the level is not in play. It then works out a wanted angle, brings
 * angle_ to a direction aim_point accepts, and acts at that point's screen position. angle_ lasts
 * between updates, so a turn goes on from the previous aim. holding_ marks a pointer pressed from
 * here, and held_by_button_ decides which input ends that press.
 */
#include "shooting/PadAim.h"

#include <cmath>

#include "level/GameManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/UiInputSystem.h"
#include "platform/skeleton/SkeletonActor.h"
#include "shooting/HeroTargetController.h"

namespace qv::game {

namespace {

constexpr float kPi = 3.14159265f;
Vec2 along(float degrees) { return {std::cos(degrees * kPi / 180.0f), std::sin(degrees * kPi / 180.0f)}; }
float degrees_of(Vec2 v) { return std::atan2(v.y, v.x) * 180.0f / kPi; }
// Brings an angle into (-180, 180]: 270 becomes -90 and -180 becomes 180. After fmod the value
// lies within one turn of zero, so a single correction is enough.
float wrap(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// How far from the bow the aim point is tried, farthest first: far points keep the shot's
// direction true while the bow moves with the arm.
constexpr float kReach[] = {9.0f, 7.5f, 6.0f, 5.0f, 4.0f, 3.2f, 2.5f, 2.0f, 1.6f, 1.2f};

}  // namespace

bool PadAim::level_in_play(Runtime& rt, const HeroTargetController& hero, const Camera& cam) const {
  const GameManager* gm = GameManager::m_instance.get();
  if (!gm || rt.time_scale() <= 0.0f) return false;
  for (const ObjectRef& window : {gm->WinWindow, gm->LoseWindow})
    if (window && window->active_in_hierarchy()) return false;
  if (!rt.find_all_with_tag("Alert").empty()) return false;
  const auto* ui = rt.system<UiInputSystem>();
  return !(ui && ui->pointer_over_ui(rt, cam.world_to_screen(hero.vise->position(), rt.screen_size())));
}

std::optional<Vec2> PadAim::aim_point(Runtime& rt, const HeroTargetController& hero, const Camera& cam, Vec2 bow, float degrees) const {
  const SkeletonActor* skeleton = hero.skeletonAnimation.get();
  if (!skeleton || !skeleton->ready()) return std::nullopt;
  const auto* ui = rt.system<UiInputSystem>();
  const Vec2 screen = rt.screen_size();
  // clamp_to_aim_region shifts a point it does not accept, so a shift above this on either axis
  // rules the point out. The margin grows with the region's scale and absorbs rounding.
  const float tolerance = 0.01f * hero.aim_region_scale;
  for (float r : kReach) {
    const Vec2 p = bow + along(degrees) * r;
    const auto units = skeleton->world_to_units(p);
    if (!units) continue;
    const Vec2 kept = hero.clamp_to_aim_region(*units);
    if (std::fabs(kept.x - units->x) > tolerance || std::fabs(kept.y - units->y) > tolerance) continue;
    const Vec2 s = cam.world_to_screen(p, screen);
    // Written as a negated test so that a NaN coordinate is refused too.
    if (!(s.x >= 0 && s.y >= 0 && s.x < screen.x && s.y < screen.y)) continue;
    if (ui && ui->pointer_over_ui(rt, s)) continue;
    return p;
  }
  return std::nullopt;
}

// A fresh press adds one step at once; after kTurnAfter seconds the turn becomes continuous, 45
// degrees a second or 0.75 in a 1/60 s frame. The result never passes the pressed direction: at
// 89.5 with up pressed, only 0.5 is left, so it stops at 90. Changing direction without a pause
// keeps turning_for_ running, as update clears it only when no direction is active.
float PadAim::turn(const Runtime& rt, float degrees, Vec2 toward) {
  const InputState& in = rt.input();
  const bool fine = in.key_held(Key::shift);
  bool first = false;
  for (auto [k, b] : {std::pair{Key::up, PadButton::dpup}, {Key::down, PadButton::dpdown}, {Key::left, PadButton::dpleft}, {Key::right, PadButton::dpright}})
    first = first || in.key_went_down(k) || in.pad_went_down(b);
  float step = first ? (fine ? kFineStepDegrees : kStepDegrees) : 0.0f;
  if (turning_for_ >= kTurnAfter) step += (fine ? kFineTurnDegreesPerSecond : kTurnDegreesPerSecond) * static_cast<float>(rt.delta_time());
  turning_for_ += rt.delta_time();
  const float left = wrap(degrees_of(toward) - degrees);  // the turn that would point it there
  return degrees + std::copysign(std::min(step, std::fabs(left)), left);
}

bool PadAim::shoot_went_down(const Runtime& rt) const {
  const InputState& in = rt.input();
  return in.pad_went_down(PadButton::a) || in.key_went_down(Key::space) || in.key_went_down(Key::enter) || trigger_down_;
}

bool PadAim::shoot_went_up(const Runtime& rt) const {
  const InputState& in = rt.input();
  // With two shoot inputs down, letting go of one is not a release; the last one has to come up.
  const bool any_held = in.pad_held(PadButton::a) || in.key_held(Key::space) || in.key_held(Key::enter) || trigger_held_;
  return !any_held && (in.pad_went_up(PadButton::a) || in.key_went_up(Key::space) || in.key_went_up(Key::enter) || trigger_up_);
}

void PadAim::update(Runtime& rt) {
  InputState& in = rt.input();
  const float trigger = in.pad_axis(PadAxis::righttrigger);
  // Two thresholds keep a trigger resting near one value from flickering: 0.45 keeps whatever
  // state it had. This runs ahead of the early returns below so the held state stays current while
  // the level is covered.
  trigger_down_ = !trigger_held_ && trigger >= kTriggerDown;
  trigger_up_ = trigger_held_ && trigger < kTriggerUp;
  if (trigger_down_) trigger_held_ = true;
  if (trigger_up_) trigger_held_ = false;

  const InputDevice device = in.last_device();
  if (device == InputDevice::pointer) {
    // The mouse or a finger took over; a held aim is theirs to let go.
    holding_ = held_by_button_ = false;
    return;
  }
  HeroTargetController* hero = HeroTargetController::m_instance.get();
  const Camera* cam = Camera::main_camera(rt);
  if (!hero || !cam || !hero->vise || !level_in_play(rt, *hero, *cam)) return;
  in.claim_for_world();

  const Vec2 bow = hero->vise->position();
  if (!angle_) angle_ = wrap(hero->vise->rotation());
  float want = *angle_;
  bool pointed = false;
  const float sx = in.pad_axis(PadAxis::leftx), sy = in.pad_axis(PadAxis::lefty);
  if (std::hypot(sx, sy) > kStickDeadZone) {
    want = degrees_of({sx, -sy});  // the pad's y grows downward
    pointed = true;
  }
  Vec2 keys{0, 0};
  // Counting the press edge as well as the held state catches a key tapped and let go between two
  // frames.
  auto on = [&](Key k, PadButton b) { return in.key_held(k) || in.key_went_down(k) || in.pad_held(b) || in.pad_went_down(b); };
  if (on(Key::up, PadButton::dpup)) keys.y += 1;
  if (on(Key::down, PadButton::dpdown)) keys.y -= 1;
  if (on(Key::left, PadButton::dpleft)) keys.x -= 1;
  if (on(Key::right, PadButton::dpright)) keys.x += 1;
  const bool turning = keys.x != 0 || keys.y != 0;
  if (turning) want = turn(rt, want, keys);
  else turning_for_ = 0.0;

  // Done before the wanted angle is tried, since the bisection below needs a reachable angle_ to
  // start from. At equal distance the positive side wins; if no direction works, angle_ stays and
  // the update ends at the missing point.
  if (!aim_point(rt, *hero, *cam, bow, *angle_)) {
    // The hero cannot aim where it did (the bow moved): the nearest direction it can.
    for (float d = 1.0f; d <= 180.0f; d += 1.0f)
      if (aim_point(rt, *hero, *cam, bow, *angle_ + d)) {
        angle_ = wrap(*angle_ + d);
        break;
      } else if (aim_point(rt, *hero, *cam, bow, *angle_ - d)) {
        angle_ = wrap(*angle_ - d);
        break;
      }
  }
  if (aim_point(rt, *hero, *cam, bow, want)) {
    angle_ = wrap(want);
  } else if (pointed) {
    // Pointed past what the hero can reach: as far toward it as the hero can.
    float lo = 0.0f, hi = wrap(want - *angle_);
    for (int i = 0; i < 12; ++i) {
      const float mid = (lo + hi) / 2;
      (aim_point(rt, *hero, *cam, bow, *angle_ + mid) ? lo : hi) = mid;
    }
    angle_ = wrap(*angle_ + lo);
  }
  const auto point = aim_point(rt, *hero, *cam, bow, *angle_);
  if (!point) return;
  const Vec2 at = cam->world_to_screen(*point, rt.screen_size());

  if (shoot_went_down(rt)) {
    if (holding_ && !held_by_button_) {
      // The move comes first so the release happens at the current aim point. If the stick is
      // still pushed afterwards, the next update starts a new hold.
      in.move(at, 0, device);
      in.release();  // the aim held by the stick or the keys: shoot it
      holding_ = false;
    } else if (!in.pointer_held()) {
      in.press(at, 0, device);
      holding_ = held_by_button_ = true;
    }
  } else if ((pointed || turning) && !holding_ && !in.pointer_held()) {
    in.press(at, 0, device);
    holding_ = true;
    held_by_button_ = false;
  } else {
    in.move(at, 0, device);
  }
  // Kept apart from the chain above so that a button pressed and let go within one frame gets both
  // its press and its release in this update.
  if (holding_ && held_by_button_ && shoot_went_up(rt)) {
    in.release();
    holding_ = held_by_button_ = false;
  }
}

void PadAim::let_go(Runtime& rt) {
  // Releases only a press made here; a mouse or finger hold has holding_ false and is left alone.
  if (holding_ && rt.input().pointer_held()) rt.input().release();
  holding_ = held_by_button_ = false;
}

}  // namespace qv::game
