/*
 * Steps a runtime frame by frame to a given unscaled time, then gathers its scene, log and objects
 * into one JSON object that the engine systems add to in place.
 */
#include "platform/core/HeadlessRun.h"

#include "platform/core/EngineSystem.h"
#include "platform/core/Runtime.h"

namespace qv {

// If ten frames of 0.1 sum to 0.9999999999999999, the 1e-9 slack keeps an eleventh from running.
void run_for(Runtime& rt, double until, double frame_dt) {
  while (rt.unscaled_time() + 1e-9 < until) rt.run_frame(frame_dt);
}

nlohmann::json build_report(const Runtime& rt) {
  nlohmann::json out;
  out["scene"] = rt.active_scene_name();
  out["time"] = rt.time();
  out["frames"] = rt.frame_count();
  auto& log = out["log"] = nlohmann::json::array();
  for (const auto& line : rt.log().lines()) log.push_back({{"t", line.time}, {"line", line.text}});
  auto& objects = out["objects"] = nlohmann::json::array();
  rt.for_each_object([&](SceneObject& o) {
    const Vec2 p = o.position();
    nlohmann::json entry = {{"path", o.path()}, {"tag", o.tag()}, {"active", o.active_in_hierarchy()}, {"position", {p.x, p.y}}};
    // The systems add what they know of it: what a menu shows, how fast a body moves.
    rt.for_each_system([&](const EngineSystem& s) { s.report_object(rt, o, entry); });
    objects.push_back(std::move(entry));
  });
  // Created before the systems report, so the key is there even when none adds to it.
  out["sounds"] = nlohmann::json::array();
  rt.for_each_system([&](const EngineSystem& s) { s.report(rt, out); });
  return out;
}

}  // namespace qv
