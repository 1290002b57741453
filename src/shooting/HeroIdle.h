#pragma once
// The skeletal hero idles between shots: while he stands ready (no arrow in flight, no aim held)
// for `after` seconds, his skeleton loops `animation` on a track of its own above the shot's
// tracks; the moment an aim or a shot begins, that track fades out within a few frames.
//
// The idle animation keys only bones the bow does not hang from (the head), so however far it
// has gone it moves neither the bow's pivot nor the arrow's spawn point nor the aim: a shot, the
// solver's included, leaves exactly as it would from a still hero. With reduced motion he
// stands still. Runs in the frame phase; the skeleton shows the change at its next advance.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/skeleton/SkeletonActor.h"
#include "shooting/QVNBeginnerModel.h"

namespace qv::game {

class HeroIdle : public Component {
 public:
  Ref<QVNBeginnerModel> model;
  Ref<SkeletonActor> skeletonAnimation;
  std::string animation = "breathe";
  int track = 4;
  float after = 0.8f;     // seconds of standing ready before the idle begins
  float blend_in = 0.6f;  // seconds to blend the idle in, so it never starts with a jerk
  float blend_out = 0.12f;

  static void describe(TypeBuilder<HeroIdle>& t);

  bool idling() const { return idling_; }

  void on_scene_start() override;
  void on_frame() override;

 private:
  bool ready() const;
  bool idling_ = false;
  bool usable_ = false;
  double ready_for_ = 0.0;
};

}  // namespace qv::game
