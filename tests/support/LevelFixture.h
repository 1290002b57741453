#pragma once
// A small level scene for tests of the level controller, its windows and the service fronts:
// the controller and its rating, a HUD, the win and lose windows, the skip button, the loading
// panel, the ads front and the reminder and analytics components, in a game session
// with silent audio, a store in memory, a hand-driven calendar and the service fronts
// (ads that always fill after `load_delay` s, analytics with a test key).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameSession.h"
#include "support/FixtureSession.h"
#include "level/GameManager.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"
#include "platform/render/TextLabel.h"
#include "services/AdsFrontSystem.h"
#include "services/AnalyticsFrontSystem.h"
#include "services/NotificationsFrontSystem.h"
#include "services/ServiceFronts.h"

namespace qv::test {

// Twenty capital letters and digits, as a real key looks; tests check it never shows.
inline const std::string kTestAnalyticsKey = "QV7TESTKEY0123456789";

struct LevelShape {
  int max_enemy = 1;
  int onestar = 1, twostar = 2, threestar = 3;
  std::string extra_objects;  // appended to the scene's objects, each with a leading comma
};

// The objects array of a level scene. Paths used by tests: "Canvas/WinWindow" (its child 8 is
// the laddoo label), "Canvas/LoseWindow", "Canvas/SkipButton", "Canvas/Loading",
// "Canvas/Arrows" (+ "/Count"), "Canvas/Countdown", "Canvas/LevelLabel".
inline std::string level_objects(const LevelShape& s = {}) {
  auto label = [](const std::string& name, const std::string& text) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "TextLabel", "fields": {"text": ")" + text + R"("}}]})";
  };
  auto hidden = [](const std::string& name) { return R"({"name": ")" + name + R"(", "active": false})"; };
  std::string arrows;
  for (int i = 0; i <= 5; ++i) arrows += std::string(i ? ", " : "") + "\"art/ui/arrows_" + std::to_string(i) + ".svg\"";
  return R"([
    {"name": "GameManager", "components": [
      {"type": "GameManager", "fields": {"MaxEnemy": )" + std::to_string(s.max_enemy) + R"(, "Maxbullets": 9, "RewardType": "Arrows",
        "MunitionText": "/Canvas/Arrows/Count", "m_Image": "/Canvas/Arrows", "arrowDecrease": [)" + arrows + R"(],
        "WinWindow": "/Canvas/WinWindow", "LoseWindow": "/Canvas/LoseWindow", "Winner": "win", "Loser": "lose",
        "starForRating": ["/Canvas/WinWindow/Star1", "/Canvas/WinWindow/Star2", "/Canvas/WinWindow/Star3"],
        "SkipButton": "/Canvas/SkipButton", "loading": "/Canvas/Loading"}},
      {"type": "Rating", "fields": {"onestar": )" + std::to_string(s.onestar) + R"(, "twostar": )" + std::to_string(s.twostar) +
         R"(, "threestar": )" + std::to_string(s.threestar) + R"(}}]},
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Speaker", "fields": {"clip": "music", "loop": true}}]},
    {"name": "Canvas", "components": [{"type": "UiLayer"}], "children": [
      {"name": "Arrows", "components": [{"type": "UiPicture"}], "children": [)" + label("Count", "") + R"(]},
      {"name": "Countdown", "components": [{"type": "TextLabel"}, {"type": "TimeStart", "fields": {"textTime": "."}}]},
      {"name": "LevelLabel", "components": [{"type": "TextLabel"}, {"type": "levelno", "fields": {"levelname": "."}}]},
      {"name": "WinWindow", "active": false, "children": [)" + label("Title", "Win") + ", " + hidden("Star1") + ", " + hidden("Star2") +
         ", " + hidden("Star3") + ", " + label("B4", "") + ", " + label("B5", "") + ", " + label("B6", "") + ", " + label("B7", "") +
         ", " + label("Laddoos", "") + R"(]},
      {"name": "LoseWindow", "active": false},
      {"name": "SkipButton", "active": false, "components": [{"type": "SkipLevel"}]},
      {"name": "Loading", "active": false}
    ]},
    {"name": "Ads", "components": [{"type": "AdNetworkAds"}, {"type": "AdManager"}]},
    {"name": "Services", "components": [{"type": "mobilenotifs"}, {"type": "AnalyticsIntegration"}]})" +
         s.extra_objects + "]";
}

inline const char* kHouseAds = R"([{"id": "test_ad", "title": "Test", "art": "ads/none.svg", "duration": 5, "skip_after": 1}])";

struct FixtureOptions {
  AdFill fill = AdFill::always;
  double load_delay = 0.5;
  double reward_amount = 10.0;
  std::string reward_type = "Reward";
};

class LevelFixture {
 public:
  static constexpr double kFrame = 0.02;

  explicit LevelFixture(const std::vector<std::pair<std::string, std::string>>& scenes, FixtureOptions o = {}) {
    content_.scenes(scenes);
    game::SessionOptions so = fixture_session_options(content_);
    game::ServiceFrontsConfig config;
    config.ads.fill = o.fill;
    config.ads.load_delay = o.load_delay;
    config.ads.reward_amount = o.reward_amount;
    config.ads.reward_type = o.reward_type;
    DebugLog catalog_log;  // the catalog is this file's constant: nothing to report
    catalog_log.set_echo(false);
    config.house_ads = HouseAdCatalog::parse(kHouseAds, "test ads", {}, catalog_log);
    config.analytics_key = kTestAnalyticsKey;
    so.services = std::move(config);
    session_ = std::make_unique<game::GameSession>(std::move(so));
    rt_ = &session_->runtime();
    log_ = &session_->log();
  }

  Runtime& rt() { return *rt_; }
  DebugLog& log() { return *log_; }
  PreferenceStore& prefs() { return session_->prefs(); }
  ManualClock& clock() { return session_->clock(); }
  game::GameManager& gm() {
    game::GameManager* gm = game::GameManager::m_instance.get();
    EXPECT_NE(gm, nullptr) << "no level controller";
    return *gm;
  }
  AdService& ads() { return rt_->system<game::AdsFrontSystem>()->service(); }
  AnalyticsService& analytics() { return rt_->system<game::AnalyticsFrontSystem>()->service(); }
  NotificationService& notifications() { return rt_->system<game::NotificationsFrontSystem>()->service(); }

  void load(const std::string& scene) { rt_->load_scene_now(scene); }
  // Runs frames for `seconds` of unscaled time.
  void run(double seconds) {
    const double until = rt_->unscaled_time() + seconds;
    while (rt_->unscaled_time() + 1e-9 < until) rt_->run_frame(kFrame);
  }
  // Runs frames until a scene change asked for has happened (at most `seconds`).
  void run_until_scene(const std::string& name, double seconds = 5.0) {
    const double until = rt_->unscaled_time() + seconds;
    while (rt_->active_scene_name() != name && rt_->unscaled_time() < until) rt_->run_frame(kFrame);
  }

  bool shown(const std::string& path) const {
    SceneObject* o = rt_->find_path(path);
    return o && o->active_in_hierarchy();
  }
  std::string text(const std::string& path) const {
    SceneObject* o = rt_->find_path(path);
    TextLabel* l = o ? o->get_component<TextLabel>() : nullptr;
    return l ? l->text : "<no label at " + path + ">";
  }
  bool logged(const std::string& line) const {
    for (const auto& l : log_->lines())
      if (l.text == line) return true;
    return false;
  }
  int count_logged(const std::string& line) const {
    int n = 0;
    for (const auto& l : log_->lines()) n += l.text == line;
    return n;
  }
  // Entries of the ads history with this "what", e.g. "show" or "load".
  std::vector<nlohmann::json> ad_history(const std::string& what) {
    std::vector<nlohmann::json> out;
    const nlohmann::json report = ads().report();
    for (const auto& h : report["history"])
      if (h.value("what", "") == what) out.push_back(h);
    return out;
  }
  // The analytics calls of the run, in order; with a name, only the calls naming it.
  std::vector<nlohmann::json> analytics_calls(const std::string& name = "") {
    std::vector<nlohmann::json> out;
    const nlohmann::json report = analytics().report();
    for (const auto& c : report["calls"])
      if (name.empty() || c.value("name", "") == name) out.push_back(c);
    return out;
  }
  int interstitials_shown() {
    int n = 0;
    for (const auto& h : ad_history("show"))
      if (h.value("result", "") == "shown" && is_format(h["ad"].get<AdId>(), "interstitial")) ++n;
    return n;
  }

 private:
  bool is_format(AdId id, const std::string& format) {
    for (const auto& h : ad_history("create"))
      if (h["ad"].get<AdId>() == id) return h["format"] == format;
    return false;
  }

  TempContent content_;
  std::unique_ptr<game::GameSession> session_;
  Runtime* rt_ = nullptr;
  DebugLog* log_ = nullptr;
};

}  // namespace qv::test
