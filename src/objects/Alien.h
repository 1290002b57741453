#pragma once
// An enemy (a Grulk): it waits to be killed by an arrow, a missile, a blast or a box; it dies
// once, is counted once, leaves blood and a splash and fades out.
//
// Killers read Alreaddead() before calling Dead() and count the kill in the level controller's
// HitedEnemies only when it was false, so the count never runs ahead of the enemies killed.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MotionPlayer.h"

namespace qv::game {

class Alien : public Component {
 public:
  // Scenes from this build index on use `splash`; earlier ones `splashEffect`.
  static constexpr int kFirstSplashScene = 22;
  // `Blood` lands this far from the enemy's position.
  static constexpr Vec2 kBloodOffset{0.3f, -2.0f};
  // `splashEffect` is meant to stand 10 units nearer the viewer than the enemy. Our world is
  // flat, and nearness to the viewer is the drawing order: its pictures and particles are drawn
  // this many orders above what the template says.
  static constexpr int kSplashEffectNearer = 10;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr const char* kDeadState = "DeadAnimation";

  TemplateRef splash;
  TemplateRef splashEffect;
  TemplateRef Blood;
  Ref<MotionPlayer> Animator;
  bool boxhit = false;
  int count = 0;
  Event TutorialTargetEvent;

  static void describe(TypeBuilder<Alien>& t);

  // Kills the enemy; safe to call any number of times. Raises TutorialTargetEvent on every call;
  // only the first plays the dying state, leaves blood and a splash and starts the fade (or
  // removes the enemy at once when it has no Animator). May be called from any hook.
  void Dead();
  bool Alreaddead() const { return Alreaddead_; }

  // Every frame: acts on a box hit noted since the last frame (Dead, "Die", the kill counted
  // once, verify). May remove the enemy and change the level record.
  void on_frame() override;

 private:
  void spawn_splash();
  Task Fade();
  // False from creation. Not cleared again when the scene starts: an enemy killed before its
  // first frame (a blast in the frame it was copied) would otherwise die and count twice.
  bool Alreaddead_ = false;
};

}  // namespace qv::game
