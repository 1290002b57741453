#pragma once
// A small level to play in a test: scenes written as strings into a temp content folder, with
// the game's shipped templates and pieces copied in by name, in a game session with real
// physics, the animation systems and silent audio that records every play.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/GameSession.h"
#include "support/FixtureSession.h"
#include "level/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace qv::test {

inline std::string shipped_text(const std::string& relative) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string vec_json(Vec2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; }

// A static bouncy wall (or floor) centred at `at`.
inline std::string wall_json(const std::string& name, Vec2 at, Vec2 size, const std::string& tag = "Untagged") {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec_json(at) +
         R"(, "components": [{"type": "BoxShape", "fields": {"size": )" + vec_json(size) + R"(, "restitution": 1, "friction": 0}}]})";
}

// The level controller with the given enemy count.
inline std::string level_controller_json(int max_enemy) {
  return R"({"name": "GameManager", "components": [{"type": "GameManager", "fields": {"MaxEnemy": )" + std::to_string(max_enemy) + "}}]}";
}

class PlayFixture {
 public:
  static constexpr double kFrame = 0.02;

  // `scenes`: name and objects array of each scene, in build order. `shipped`: template names
  // under content/templates to copy in. The SoundPlayer piece is always there to include.
  PlayFixture(const std::vector<std::pair<std::string, std::string>>& scenes, const std::vector<std::string>& shipped) {
    for (const auto& name : shipped) content_.write("templates/" + name + ".json", shipped_text("templates/" + name + ".json"));
    content_.write("pieces/SoundPlayer.json", shipped_text("pieces/SoundPlayer.json"));
    content_.scenes(scenes);
    game::SessionOptions so = fixture_session_options(content_);
    so.services = game::ServiceFrontsConfig{};  // no ads, reminders or analytics set up
    session_ = std::make_unique<game::GameSession>(std::move(so));
    rt_ = &session_->runtime();
    log_ = &session_->log();
    session_->prefs().set_text("SOUND", "ON");
  }

  // A file of the test's own, e.g. a template, before the first load that needs it.
  void write(const std::string& relative, const std::string& text) { content_.write(relative, text); }
  // Test-only component types may be added before the first load.
  TypeRegistry& registry() { return session_->registry(); }
  Runtime& rt() { return *rt_; }
  DebugLog& log() { return *log_; }
  PreferenceStore& prefs() { return session_->prefs(); }

  // Loads the scene and opens play: the level controller, when there is one, lets the player
  // shoot as the countdown would.
  void load(const std::string& scene) {
    rt_->load_scene_now(scene);
    if (auto* gm = game::GameManager::m_instance.get()) gm->GameEnd = false;
  }
  // The level controller whose every verdict on the remaining enemies is a loss, so each
  // verify() leaves one "_no_losstime =" line: the last arrow has left the bow.
  game::GameManager& last_arrow_in_flight() {
    auto* gm = game::GameManager::m_instance.get();
    EXPECT_NE(gm, nullptr);
    gm->currentbullets = 0;
    return *gm;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) rt_->run_frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  SceneObject* find(const std::string& path) const { return rt_->find(path); }
  SceneObject* find_path(const std::string& path) const { return rt_->find_path(path); }
  template <class T>
  T& get(const std::string& path) const {
    SceneObject* o = rt_->find(path);
    if (!o) throw std::runtime_error("no object " + path);
    T* c = o->get_component<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  // How many times the clip was started, on any speaker (or on the one at `source`).
  int plays(const std::string& clip, const std::string& source = "") const {
    int n = 0;
    for (const auto& r : rt_->system<AudioSystem>()->records())
      if (r.clip == clip && std::string(r.kind) != "stop" && (source.empty() || r.source == source)) ++n;
    return n;
  }
  int plays_total() const {
    int n = 0;
    for (const auto& r : rt_->system<AudioSystem>()->records()) n += std::string(r.kind) != "stop" ? 1 : 0;
    return n;
  }
  // Log lines starting with `prefix`.
  int lines(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log_->lines()) n += l.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Objects (active or not) whose name is `name`.
  int count_named(const std::string& name) const {
    int n = 0;
    rt_->for_each_object([&](SceneObject& o) { n += (o.name() == name && !o.removal_pending()) ? 1 : 0; });
    return n;
  }

 private:
  TempContent content_;
  std::unique_ptr<game::GameSession> session_;
  Runtime* rt_ = nullptr;
  DebugLog* log_ = nullptr;
};

}  // namespace qv::test
