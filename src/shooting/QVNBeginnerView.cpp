/*
 * Answers the model's events with sound, animation and the shot itself. Releasing an aim and
 * tapping both end in PlayShoot, which fires and clears canAIM. The flag returns through on_frame:
 * when the model's state changes to idle, PlayNewStableAnimation queues the focus animation, and
 * its completion sets canAIM again. Until then the input drops taps, though a long press can still
 * aim.
 */
#include "shooting/QVNBeginnerView.h"

#include "platform/core/TypeRegistry.h"
#include "shooting/HeroTargetController.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
// Tracks and entry settings of the hero's animations.
constexpr int kBodyTrack = 1;    // the recoil layered under the shot
constexpr int kArmsTrack = 2;    // aim, release and the idle loops
constexpr int kSettleTrack = 3;  // faded out whenever the hero settles
constexpr float kFadeMix = 0.5f;
constexpr float kFadeDelay = 0.1f;
// Played at 40 times normal speed, a one-second focus animation would hold taps back for only
// 0.025 s.
constexpr float kFocusSpeed = 40.0f;

bool fire_in_progress() {
  const HeroTargetController* hero = HeroTargetController::m_instance.get();
  return hero && hero->FireInProgress;
}
}  // namespace

void QVNBeginnerView::describe(TypeBuilder<QVNBeginnerView>& t) {
  t.field("model", &QVNBeginnerView::model)
      .field("skeletonAnimation", &QVNBeginnerView::skeletonAnimation)
      .field("Aim", &QVNBeginnerView::Aim)
      .field("focus", &QVNBeginnerView::focus)
      .field("idle", &QVNBeginnerView::idle)
      .field("release", &QVNBeginnerView::release)
      .field("idlenormal", &QVNBeginnerView::idlenormal)
      .field("releasAim", &QVNBeginnerView::releasAim)
      .method("StartPlayingAim", &QVNBeginnerView::StartPlayingAim)
      .method("StopPlayingAim", &QVNBeginnerView::StopPlayingAim)
      .method("PlayShoot", &QVNBeginnerView::PlayShoot)
      .method("EmptyAnmation", &QVNBeginnerView::EmptyAnmation);
}

void QVNBeginnerView::settle(PlayEntry* entry, float mix) {
  // Accepting null lets callers pass the result of a track call straight in.
  if (!entry) return;
  entry->set_sprite_switch_at(1.0f);
  entry->set_mix_duration(mix);
}

// False as well while the skeleton is unset or not ready, so callers need no separate check before
// playing a name.
bool QVNBeginnerView::known(const std::string& animation) const {
  const SkeletonActor* s = skeletonAnimation.get();
  return s && s->ready() && s->instance()->data().find_animation(animation) != nullptr;
}

void QVNBeginnerView::on_scene_start() {
  // subscribed_ guards against a second run of this hook: listeners added twice would fire two
  // shots for one event.
  if (!skeletonAnimation || !model || subscribed_) return;
  subscribed_ = true;
  if (skeletonAnimation->ready()) {
    const std::pair<const char*, const std::string*> names[] = {{"Aim", &Aim},         {"focus", &focus},           {"idle", &idle},
                                                                 {"release", &release}, {"idlenormal", &idlenormal}, {"releasAim", &releasAim}};
    for (const auto& [field, name] : names)
      if (!known(*name))
        log("QVNBeginnerView on " + object().path() + ": " + field + " names animation \"" + *name + "\", which " +
            skeletonAnimation->skeleton.path + " does not have; it is not played");
  }
  // The model may outlive this view (another object); a removed view's handlers do nothing.
  const Ref<QVNBeginnerView> self(this);
  model->StartAimEvent.add_listener([self] {
    if (self) self->StartPlayingAim();
  });
  model->StopAimEvent.add_listener([self] {
    if (self) self->StopPlayingAim();
  });
  model->ShootEvent.add_listener([self] {
    if (self) self->PlayShoot();
  });
  model->EmptyEvent.add_listener([self] {
    if (self) self->EmptyAnmation();
  });
}

void QVNBeginnerView::on_frame() {
  if (!skeletonAnimation || !model) return;
  const QVNBeginnerBodyState now = model->state;
  // previousViewState starts as focus, so the model's first idle counts as a change and leads to
  // canAIM being set for the first time.
  if (now != previousViewState) PlayNewStableAnimation(now);
  previousViewState = now;
}

void QVNBeginnerView::StartPlayingAim() {
  if (!skeletonAnimation) return;
  if (known(Aim)) settle(skeletonAnimation->set_animation(kArmsTrack, Aim, true), 0.0f);
}

void QVNBeginnerView::StopPlayingAim() { PlayShoot(); }

void QVNBeginnerView::PlayShoot() {
  if (AudioManger* sounds = AudioManger::Instance(runtime())) sounds->PlaySoundTwo("ReleaseArrow");
  // Fired before the skeleton is looked at, so a hero without one still shoots. It also has to
  // precede the fire_in_progress test below, which is meant to see the flag as this shot leaves
  // it.
  if (HeroTargetController* hero = HeroTargetController::m_instance.get()) hero->ShootBullet();
  canAIM = false;
  if (!skeletonAnimation) return;
  SkeletonActor& s = *skeletonAnimation;
  if (known(release)) settle(s.set_animation(kArmsTrack, release, false), 0.0f);
  if (known(releasAim)) settle(s.set_animation(kBodyTrack, releasAim, false), 0.0f);
  settle(s.add_empty_animation(kBodyTrack, kFadeMix, kFadeDelay), kFadeMix);
  // The idle loops are queued behind the release only while an arrow is in flight; otherwise the
  // model's return to idle brings the focus animation through on_frame.
  if (fire_in_progress()) {
    if (known(idlenormal)) settle(s.add_animation(kArmsTrack, idlenormal, true, 0.0f), 0.0f);
    if (known(idle)) settle(s.add_animation(kArmsTrack, idle, true, 0.0f), 0.0f);
  }
}

void QVNBeginnerView::EmptyAnmation() {}

void QVNBeginnerView::PlayNewStableAnimation(QVNBeginnerBodyState state) {
  // Only idle is handled here; the aim's animations are started by the model's events.
  if (state != QVNBeginnerBodyState::idle || !skeletonAnimation) return;
  canAIM = false;
  SkeletonActor& s = *skeletonAnimation;
  if (PlayEntry* e = known(focus) ? s.add_animation(kArmsTrack, focus, false, 0.0f) : nullptr) {
    settle(e, 0.0f);
    e->set_time_scale(kFocusSpeed);
    // The handler captures nothing and touches only the static flag, so it does not depend on this
    // view still existing.
    e->set_on_complete([](int, const std::string&) { canAIM = true; });
  } else {
    // A skeleton without the settling animation (logged at the start) must not lock taps out.
    canAIM = true;
  }
  settle(s.add_empty_animation(kSettleTrack, kFadeMix, kFadeDelay), kFadeMix);
}

}  // namespace qv::game
