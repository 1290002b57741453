#include "platform/skeleton/SkeletonSystem.h"

#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/skeleton/SkeletonActor.h"

namespace qv {

namespace {
// Copied: a completion handler may create or remove objects while the actors advance.
std::vector<Ref<SkeletonActor>> live_actors(const Runtime& rt) {
  const auto actors = rt.components<SkeletonActor>();
  return {actors.begin(), actors.end()};
}
}  // namespace

void SkeletonSystem::feed_sprites(const Runtime& rt, std::vector<FedSprite>& out) const {
  // Drawing changes nothing, so the feed reads the live list as it stands.
  for (SkeletonActor* a : rt.components<SkeletonActor>()) a->append_sprites(out);
}

void SkeletonSystem::late_frame(Runtime& rt) {
  // Collected first: a completion handler may create or remove objects.
  for (const auto& a : live_actors(rt))
    if (a && a->is_live()) a->advance(rt.delta_time());
}

void SkeletonSystem::report(const Runtime& rt, nlohmann::json& out) const {
  nlohmann::json list = nlohmann::json::array();
  for (const SkeletonActor* a : rt.components<SkeletonActor>()) {
    nlohmann::json tracks = nlohmann::json::object();
    if (const AnimationState* s = a->state())
      for (int t = 0; t < AnimationState::kMaxTracks; ++t)
        if (const PlayEntry* e = s->current(t)) tracks[std::to_string(t)] = e->is_fade_out() ? "(fade out)" : e->animation_name();
    list.push_back({{"object", a->object().path()}, {"tracks", tracks}});
  }
  out["skeletons"] = list;
}

void register_skeleton_types(TypeRegistry& registry) { registry.add<SkeletonActor>("SkeletonActor"); }

void install_skeleton_system(Runtime& rt) {
  if (!rt.system<SkeletonSystem>()) rt.add_system(std::make_unique<SkeletonSystem>());
}

}  // namespace qv
