#pragma once
// A small level for the aim and shot tests: a camera, a level controller with its arrow
// counter, a hero (a test skeleton with an aim bone and an arrow bone, the hero controller,
// the aim input, model and view, the aim line with its two points) and an arrow template.
// The test's hands press, move and release the pointer in a chosen frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Runtime.h"
#include "platform/skeleton/SkeletonActor.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "shooting/HeroTargetController.h"
#include "shooting/QVNBeginnerInput.h"
#include "shooting/QVNBeginnerModel.h"
#include "shooting/QVNBeginnerView.h"
#include "support/TempContent.h"

namespace qv::test {

// Applies what the test asks for in the next input phase, as a device backend would.
class Hands final : public EngineSystem {
 public:
  std::vector<std::function<void(InputState&)>> next;
  void poll_input(Runtime& rt) override {
    for (auto& f : next) f(rt.input());
    next.clear();
  }
};

// Bones: the aim bone under the root (its local position is in skeleton units), and the arrow
// bone at the hand. Every animation the view plays, each long enough to tell entries apart.
inline std::string test_skeleton(float scale) {
  const std::string s = std::to_string(scale);
  return R"({"version": 1, "scale": [)" + s + ", " + s + R"(],
    "bones": [{"name": "root"}, {"name": "aim", "parent": "root", "position": [30, 20]},
              {"name": "arrow", "parent": "root", "position": [1, 1]}],
    "slots": [],
    "animations": {"Aim": {"duration": 1}, "focus": {"duration": 1}, "idle": {"duration": 1.2},
                   "release": {"duration": 0.35}, "idlenormal": {"duration": 0.6}, "releasAim": {"duration": 0.4}}})";
}

struct SceneOptions {
  float skeleton_scale = 1.0f;
  float aim_region_scale = 1.0f;
  Vec2 hero_position{-6.0f, -3.0f};
  std::vector<std::pair<std::string, std::string>> templates;  // more templates: name, file text
  std::string skeleton;  // the hero's skeleton file; empty: test_skeleton(skeleton_scale)
};

class ShootingScene {
 public:
  explicit ShootingScene(SceneOptions o = {}) {
    content.write("skeletons/test.json", o.skeleton.empty() ? test_skeleton(o.skeleton_scale) : o.skeleton);
    std::string sprites;
    for (int i = 0; i <= 5; ++i) {
      content.write("art/arrows_" + std::to_string(i) + ".svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
      sprites += (i ? ", " : "") + std::string("\"art/arrows_") + std::to_string(i) + ".svg\"";
    }
    content.write("templates/Arrow.json", R"({"objects": [{"name": "Arrow", "tag": "ARROWS", "components": [
        {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "bullet": true}},
        {"type": "Ricochet", "fields": {"Maxcount": 3}}]}]})");
    for (const auto& [name, text] : o.templates) content.write("templates/" + name + ".json", text);
    const std::string hero_at = "[" + std::to_string(o.hero_position.x) + ", " + std::to_string(o.hero_position.y) + "]";
    content.scenes({{"Test", R"([
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"size": 5}}]},
      {"name": "HUD", "children": [{"name": "Count", "components": [{"type": "TextLabel"}]},
                                   {"name": "Arrows", "components": [{"type": "UiPicture"}]}]},
      {"name": "GameManager", "components": [{"type": "GameManager", "fields": {
          "MunitionText": "HUD/Count", "m_Image": "HUD/Arrows", "arrowDecrease": [)" + sprites + R"(]}}]},
      {"name": "Tarvik", "position": )" + hero_at + R"(, "components": [
          {"type": "SkeletonActor", "fields": {"skeleton": "skeletons/test.json"}},
          {"type": "HeroTargetController", "fields": {"skeletonAnimation": ".", "Prefabullet": ["Arrow"],
              "vise": "./vise", "target": "./target", "boneName": "aim", "ArrowBoneName": "arrow",
              "aim_region_scale": )" + std::to_string(o.aim_region_scale) + R"(}}],
       "children": [
          {"name": "vise", "children": [{"name": "start"}, {"name": "end", "position": [4, 0]}]},
          {"name": "target"},
          {"name": "Line", "components": [{"type": "LineVisual", "fields": {"points": [[0, 0], [0, 0]]}}]},
          {"name": "Aim", "components": [
              {"type": "QVNBeginnerInput", "fields": {"model": "."}},
              {"type": "QVNBeginnerModel", "fields": {"linerendere": "Tarvik/Line", "intialpoint": "Tarvik/vise/start",
                                                     "finalpoint": "Tarvik/vise/end"}},
              {"type": "QVNBeginnerView", "fields": {"model": ".", "skeletonAnimation": "Tarvik"}}]}]},
      {"name": "Exit", "position": [3, 2], "rotation": 90}
    ])"},
                     {"Other", R"([{"name": "Nothing"}])"}});
    game::SessionOptions so;
    so.content_dir = content.dir();
    so.echo_log = false;
    session = std::make_unique<game::GameSession>(std::move(so));
    auto h = std::make_unique<Hands>();
    hands = h.get();
    rt().add_system(std::move(h));
    rt().load_scene_now("Test");
  }

  Runtime& rt() { return session->runtime(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt().run_frame(kDt);
  }
  // Runs frames until `seconds` of game time have passed.
  void run(double seconds) { frames(static_cast<int>(seconds / kDt + 0.5)); }

  Vec2 screen_of(Vec2 world) { return camera()->world_to_screen(world, rt().screen_size()); }
  void press_at(Vec2 world) {
    const Vec2 s = screen_of(world);
    hands->next.push_back([s](InputState& in) { in.press(s); });
  }
  void move_to(Vec2 world) {
    const Vec2 s = screen_of(world);
    hands->next.push_back([s](InputState& in) { in.move(s); });
  }
  void release() {
    hands->next.push_back([](InputState& in) { in.release(); });
  }
  // Press, hold for `hold` seconds, release, and run the release frame.
  void shoot_at(Vec2 world, double hold) {
    press_at(world);
    frames(1);
    run(hold - kDt);
    release();
    frames(1);
  }

  Camera* camera() { return Camera::main_camera(rt()); }
  game::GameManager& gm() { return *game::GameManager::m_instance; }
  game::HeroTargetController& hero() { return *game::HeroTargetController::m_instance; }
  SceneObject& hero_object() { return *rt().find("Tarvik"); }
  game::QVNBeginnerModel& model() { return *rt().find("Tarvik/Aim")->get_component<game::QVNBeginnerModel>(); }
  game::QVNBeginnerView& view() { return *rt().find("Tarvik/Aim")->get_component<game::QVNBeginnerView>(); }
  game::QVNBeginnerInput& input() { return *rt().find("Tarvik/Aim")->get_component<game::QVNBeginnerInput>(); }
  SkeletonActor& skeleton() { return *hero_object().get_component<SkeletonActor>(); }
  std::vector<SceneObject*> arrows() { return rt().find_all_with_tag("ARROWS"); }
  std::string counter() { return rt().find("HUD/Count")->get_component<TextLabel>()->text; }
  std::string counter_picture() { return rt().find("HUD/Arrows")->get_component<UiPicture>()->sprite.path; }
  bool logged(const std::string& line) {
    for (const auto& l : session->log().lines())
      if (l.text == line) return true;
    return false;
  }

  static constexpr double kDt = 0.02;
  TempContent content;
  std::unique_ptr<game::GameSession> session;
  Hands* hands = nullptr;
};

}  // namespace qv::test
