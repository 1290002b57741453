#include "platform/render/MotionSystem.h"

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/UiDrift.h"
#include "platform/render/UiLayout.h"

namespace qv {

void MotionSystem::late_frame(Runtime& rt) {
  // Collected first: a player's "active" track may hide or show objects during the walk.
  std::vector<Ref<MotionPlayer>> players;
  std::vector<Ref<BurstEmitter>> emitters;
  for (MotionPlayer* p : rt.components<MotionPlayer>())
    if (!p->object().removal_pending()) players.emplace_back(p);
  for (BurstEmitter* e : rt.components<BurstEmitter>())
    if (!e->object().removal_pending()) emitters.emplace_back(e);
  const double dt = rt.delta_time();
  const bool reduced = reduced_motion(rt);
  for (auto& p : players)
    if (MotionPlayer* player = p.get(); player && player->is_live())
      player->advance(player->unscaled ? rt.unscaled_delta_time() : dt, reduced);
  for (auto& e : emitters)
    if (BurstEmitter* emitter = e.get(); emitter && emitter->is_live()) emitter->advance(dt);
  if (!reduced) drift(rt, dt);
}

void MotionSystem::drift(Runtime& rt, double dt) {
  std::vector<UiDrift*> drifting;
  for (UiDrift* d : rt.components<UiDrift>())
    if (!d->object().removal_pending() && d->object().parent()) drifting.push_back(d);
  if (drifting.empty()) return;
  // Where they and their parents lie before any of them moves: one layout for the whole step.
  struct Step {
    UiDrift* drift;
    UiItem self, parent;
  };
  std::vector<Step> steps;
  steps.reserve(drifting.size());
  for (UiDrift* d : drifting) {
    const UiItem* self = UiLayout::current_item(rt, d->object());
    if (!self) continue;
    Step s{d, *self, {}};  // copied before the next look-up, which may lay the interface out anew
    const UiItem* parent = UiLayout::current_item(rt, *d->object().parent());
    if (!parent) continue;
    s.parent = *parent;
    steps.push_back(s);
  }
  for (const Step& s : steps) s.drift->advance(dt, s.self, s.parent);
}

}  // namespace qv
