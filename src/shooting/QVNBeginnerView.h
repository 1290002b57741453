#pragma once
// The hero's aim view: plays the hero's skeleton animations in answer to the aim model's events
// and to changes of its body state, fires the shot through the hero controller, and owns the
// program-wide flag canAIM that lets a tap shoot.
//
// Hooks: on_scene_start subscribes to the model's events (only when the skeleton is set); the
// handlers then run inside the model's operations, during the aim input's frame step. The frame
// step watches the model's state. A completion handler on the `focus` entry (run from the
// skeleton's late-phase advance) sets canAIM again.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/skeleton/SkeletonActor.h"
#include "shooting/QVNBeginnerModel.h"

namespace qv::game {

class QVNBeginnerView : public Component {
 public:
  // A tap may shoot. One flag for the whole program: false at start, never reset by a scene load.
  static inline bool canAIM = false;

  Ref<QVNBeginnerModel> model;
  Ref<SkeletonActor> skeletonAnimation;
  // Animation names in the hero's skeleton, as played on the tracks below.
  std::string Aim = "Aim";
  std::string focus = "focus";
  std::string idle = "idle";
  std::string release = "release";
  std::string idlenormal = "idlenormal";
  std::string releasAim = "releasAim";
  QVNBeginnerBodyState previousViewState = QVNBeginnerBodyState::focus;

  static void describe(TypeBuilder<QVNBeginnerView>& t);

  void StartPlayingAim();
  void StopPlayingAim();
  void PlayShoot();
  void EmptyAnmation();
  void PlayNewStableAnimation(QVNBeginnerBodyState state);

  void on_scene_start() override;
  void on_frame() override;

 private:
  // Every entry the view makes switches pictures only once its blend is complete, and blends
  // in over `mix` seconds.
  static void settle(PlayEntry* entry, float mix);
  // Whether the skeleton has the animation. Names it lacks were logged once when the scene
  // started; the calls that would play them are skipped, so a long press does not log every frame.
  bool known(const std::string& animation) const;
  bool subscribed_ = false;
};

}  // namespace qv::game
