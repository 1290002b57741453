#pragma once
// Menus, map and shop scenes for tests: scenes written as strings into a temp content folder,
// with the shipped "Loading Screen" and "ConfirmScreen" templates (or the test's own), in a
// game session with silent audio that records every play, a store in memory and the service
// fronts (analytics with a test key, so its calls are recorded).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/GameSession.h"
#include "support/FixtureSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"
#include "services/AnalyticsFrontSystem.h"
#include "services/ServiceFronts.h"

namespace qv::test {

inline std::string menu_shipped_text(const std::string& relative) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The canvas, the camera with its music speaker, the sound player: what every menu scene has.
// `canvas_children` are objects (with leading commas) put under "Canvas".
inline std::string menu_scene(const std::string& canvas_children, const std::string& more_objects = "") {
  return R"([
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Speaker", "fields": {"clip": "music", "loop": true}}]},
    {"include": "SoundPlayer"},
    {"name": "Services", "components": [{"type": "AnalyticsIntegration"}]},
    {"name": "Canvas", "components": [{"type": "UiLayer"}], "children": [
      {"name": "Backdrop", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}]})" +
         canvas_children + "]}" + more_objects + "]";
}

// Presses the back key in the input phase of the next frame, as the device backend would.
class BackKeyPresser final : public EngineSystem {
 public:
  void arm() { armed_ = true; }
  void poll_input(Runtime& rt) override {
    if (armed_) rt.input().press_back();
    armed_ = false;
  }

 private:
  bool armed_ = false;
};

// The objects array of a shipped scene, to load it under a test's own build list.
inline std::string shipped_scene_objects(const std::string& name) {
  return nlohmann::json::parse(menu_shipped_text("scenes/" + name + ".json"))["objects"].dump();
}

class MenuFixture {
 public:
  static constexpr double kFrame = 0.02;

  explicit MenuFixture(const std::vector<std::pair<std::string, std::string>>& scenes,
                       const std::vector<std::pair<std::string, std::string>>& templates = {}) {
    for (const char* name : {"Loading Screen", "ConfirmScreen"})
      content_.write(std::string("templates/") + name + ".json", menu_shipped_text(std::string("templates/") + name + ".json"));
    for (const char* piece : {"SoundPlayer", "InLevelMenus"})
      content_.write(std::string("pieces/") + piece + ".json", menu_shipped_text(std::string("pieces/") + piece + ".json"));
    for (const auto& [name, text] : templates) content_.write("templates/" + name + ".json", text);
    content_.scenes(scenes);
    game::SessionOptions so = fixture_session_options(content_);
    game::ServiceFrontsConfig config;
    config.analytics_key = "QV7TESTKEY0123456789";
    so.services = std::move(config);
    session_ = std::make_unique<game::GameSession>(std::move(so));
    rt_ = &session_->runtime();
    log_ = &session_->log();
    auto back = std::make_unique<BackKeyPresser>();
    back_ = back.get();
    rt_->add_system(std::move(back));
  }

  // One frame with the back key pressed in it.
  void press_back() {
    back_->arm();
    frames(1);
  }

  Runtime& rt() { return *rt_; }
  DebugLog& log() { return *log_; }
  PreferenceStore& prefs() { return session_->prefs(); }

  // Loads the scene and runs one frame, so every component has started.
  void load(const std::string& scene) {
    rt_->load_scene_now(scene);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt_->run_frame(kFrame);
  }
  // Runs frames until the scene is active (at most `seconds`).
  void run_until_scene(const std::string& name, double seconds = 2.0) {
    const double until = rt_->unscaled_time() + seconds;
    while (rt_->active_scene_name() != name && rt_->unscaled_time() < until) rt_->run_frame(kFrame);
  }

  SceneObject& at(const std::string& path) const {
    SceneObject* o = rt_->find_path(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) const {
    T* c = at(path).get_component<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // A tap on the button, as the pointer or the runner's "click" makes it: only when it takes one.
  bool click(const std::string& path) {
    auto& b = get<PushButton>(path);
    if (!b.interactable()) return false;
    b.click();
    return true;
  }
  bool shown(const std::string& path) const {
    SceneObject* o = rt_->find_path(path);
    return o && o->active_in_hierarchy();
  }
  std::string text(const std::string& path) const { return get<TextLabel>(path).text; }
  std::string sprite(const std::string& path) const { return get<UiPicture>(path).sprite.path; }

  int plays(const std::string& clip) const {
    int n = 0;
    for (const auto& r : rt_->system<AudioSystem>()->records()) n += (r.clip == clip && std::string(r.kind) != "stop") ? 1 : 0;
    return n;
  }
  // Objects not on their way out with this name, anywhere.
  int count_named(const std::string& name) const {
    int n = 0;
    rt_->for_each_object([&](SceneObject& o) { n += (o.name() == name && !o.removal_pending()) ? 1 : 0; });
    return n;
  }
  std::vector<SceneObject*> named(const std::string& name) const {
    std::vector<SceneObject*> out;
    rt_->for_each_object([&](SceneObject& o) {
      if (o.name() == name && !o.removal_pending()) out.push_back(&o);
    });
    return out;
  }
  int lines(const std::string& text) const {
    int n = 0;
    for (const auto& l : log_->lines()) n += l.text == text ? 1 : 0;
    return n;
  }
  std::vector<nlohmann::json> analytics_calls() const {
    std::vector<nlohmann::json> out;
    const nlohmann::json report = rt_->system<game::AnalyticsFrontSystem>()->service().report();
    for (const auto& c : report["calls"]) out.push_back(c);
    return out;
  }

 private:
  TempContent content_;
  std::unique_ptr<game::GameSession> session_;
  Runtime* rt_ = nullptr;
  DebugLog* log_ = nullptr;
  BackKeyPresser* back_ = nullptr;
};

}  // namespace qv::test
