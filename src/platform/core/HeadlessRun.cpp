#include "platform/core/HeadlessRun.h"

#include "platform/core/Clickable.h"
#include "platform/core/Runtime.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"

namespace qv {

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
    // What a menu shows: whether its buttons take a press, their texts and pictures (null while
    // the label or picture is switched off, so nothing of it shows). Only the
    // header-only UI types are read here, so the core library needs nothing from the renderer.
    for (const auto& c : o.components()) {
      if (const auto* button = dynamic_cast<const Clickable*>(c.get()); button && !entry.contains("interactable"))
        entry["interactable"] = button->interactable();
      if (const auto* label = dynamic_cast<const TextLabel*>(c.get()); label && !entry.contains("text"))
        entry["text"] = label->enabled() ? nlohmann::json(label->text) : nlohmann::json(nullptr);
      if (const auto* picture = dynamic_cast<const UiPicture*>(c.get()); picture && !entry.contains("sprite"))
        entry["sprite"] = picture->enabled() ? nlohmann::json(picture->sprite.path) : nlohmann::json(nullptr);
    }
    objects.push_back(std::move(entry));
  });
  out["sounds"] = nlohmann::json::array();
  rt.for_each_system([&](const EngineSystem& s) { s.report(rt, out); });
  return out;
}

}  // namespace qv
