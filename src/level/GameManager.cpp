/*
 * Judges a level from the arrows left and the enemies hit, and carries out what follows: windows,
 * sounds, stars, laddoos, rewards and interstitials. on_create sets up the counters; shots and
 * hits change them through spend_arrow and enemy_down, and verify compares them and calls win,
 * loss or neither. Anything that needs a delay runs as a named task, so a later call can stop it
 * by that name. The loss count and its level name are static, so they outlive one manager and
 * decide whether the skip button shows when a level starts.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "level/CountUpText.h"
#include "level/Rating.h"
#include "level/SkipLevel.h"
#include "platform/audio/Speaker.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "services/AdNetworkAds.h"
#include "services/AnalyticsIntegration.h"
#include "shooting/HeroTargetController.h"
#include "sound/MusicRule.h"

namespace qv::game {

namespace {

// The laddoo balance never wraps round: a sum beyond 32 bits stays at the largest balance.
int32_t saturating_add(int32_t a, int64_t b) {
  // Added in 64 bits so the sum itself cannot wrap: 2147483640 + 50 is 2147483690, which is then
  // cut to 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An unset reference is skipped without a log line, so callers need not test for one.
void show(const ObjectRef& o, bool on) {
  if (SceneObject* obj = o.get()) obj->set_active(on);
}

}  // namespace

void GameManager::describe(TypeBuilder<GameManager>& t) {
  t.field("RewardType", &GameManager::RewardType)
      .field("MaxEnemy", &GameManager::MaxEnemy)
      .field("Maxbullets", &GameManager::Maxbullets)
      .field("MunitionText", &GameManager::MunitionText)
      .field("GameEnd", &GameManager::GameEnd)
      .field("WinWindow", &GameManager::WinWindow)
      .field("LoseWindow", &GameManager::LoseWindow)
      .field("Winner", &GameManager::Winner)
      .field("Loser", &GameManager::Loser)
      .field("starForRating", &GameManager::starForRating)
      .field("arrowDecrease", &GameManager::arrowDecrease)
      .field("m_Image", &GameManager::m_Image)
      .field("SkipButton", &GameManager::SkipButton)
      .field("loading", &GameManager::loading)
      .field("pource1", &GameManager::pource1)
      .field("HitedEnemies", &GameManager::HitedEnemies)
      .method("verify", &GameManager::verify)
      .method("waitveryfy", &GameManager::waitveryfy)
      .method("RefillLives", &GameManager::RefillLives)
      .method("SetBulletType", &GameManager::SetBulletType)
      .method("resetbullettype", &GameManager::resetbullettype)
      .method("SetRewardType", &GameManager::set_reward_type);
}

void GameManager::on_create() {
  Runtime& rt = runtime();
  const std::string& scene = rt.active_scene_name();
  // Assigned here, so a value the field held before on_create is replaced; the counter below
  // starts from it.
  Maxbullets = 5;
  show(SkipButton, false);
  // With a count of 0 or 1 the remembered level becomes this scene and the count stays. From 2 on
  // the name is kept, so entering a different scene fails the next test and sets the count back to
  // 0.
  if (_no_losstime == 0 || _no_losstime == 1) _Levelname = scene;
  if (_Levelname != scene) _no_losstime = 0;
  m_instance = this;
  level = scene;
  if (rt.has_prefs()) rt.prefs().set_text("Lastplayed", level);
  currentbullets = Maxbullets;
  refresh_arrow_counter();
  musicOnOrOff();
  if (AdNetworkAds* ads = AdNetworkAds::Instance(rt)) {
    ads->RequestInterstitial();
  } else {
    log("GameManager: no AdNetworkAds in scene \"" + scene + "\"; this level shows no interstitial");
  }
  // Comes after the reset above, so a count of 2 or more from another level does not show the
  // button.
  if (_no_losstime >= 2) show(SkipButton, true);
}

void GameManager::on_scene_start() {
  const size_t enemies = runtime().find_all_with_tag("Alien").size();
  // verify compares hits with MaxEnemy and not with the tagged objects, so a wrong MaxEnemy
  // changes when the level is won. The mismatch is logged and play goes on.
  if (static_cast<int64_t>(enemies) != MaxEnemy)
    log("GameManager on \"" + object().path() + "\": MaxEnemy is " + std::to_string(MaxEnemy) + " but scene \"" + level + "\" has " +
        std::to_string(enemies) + " enemies tagged \"Alien\"");
}

void GameManager::on_remove() {
  // A newer manager may have registered itself before this one is removed; its registration must
  // stay.
  if (m_instance.get() == this) m_instance = Ref<GameManager>{};
}

void GameManager::UpdateCoins(int value) {
  for (const auto& listener : UpdateAmount) listener(*this, value);
}

// Stores the sound switch as it is now. win and loss read this stored text, so a later change of
// the switch reaches them once this runs again.
void GameManager::musicOnOrOff() {
  apply_music_rule(runtime());
  soundVariable = sound_on(runtime()) ? "ON" : "OFF";
  log("Sound: " + soundVariable);
}

// The picture's index is the number of arrows left, with 0 for none, so five arrows need six
// pictures. The text is updated even when no picture fits.
void GameManager::refresh_arrow_counter() {
  if (TextLabel* text = MunitionText.get()) text->text = "x " + std::to_string(currentbullets);
  UiPicture* picture = m_Image.get();
  if (!picture) return;
  if (currentbullets >= 0 && static_cast<size_t>(currentbullets) < arrowDecrease.size()) {
    picture->sprite = arrowDecrease[static_cast<size_t>(currentbullets)];
  } else {
    log_once("arrowDecrease", "GameManager on \"" + object().path() + "\": arrowDecrease has no picture for " +
                                   std::to_string(currentbullets) + " arrows (it has " + std::to_string(arrowDecrease.size()) +
                                   "); the arrow counter keeps its picture");
  }
}

void GameManager::spend_arrow() {
  --currentbullets;
  refresh_arrow_counter();
}

void GameManager::give_back_arrow() {
  ++currentbullets;
  refresh_arrow_counter();
}

void GameManager::enemy_down(bool was_alive, Judge judge) {
  // A body hit again after its death must not count twice: verify tests for equality with
  // MaxEnemy, and an extra hit would step past it.
  if (was_alive) ++HitedEnemies;
  if (judge == Judge::now) verify();
}

// With arrows left, the level is won once all enemies are hit and otherwise stays open: 2 arrows
// and 3 of 4 hits decide nothing. With no arrows left, fewer hits than MaxEnemy lose and an equal
// number wins.
void GameManager::verify() {
  int rating = 0;
  if (const Rating* r = object().get_component<Rating>()) {
    rating = r->rateLevel(level, currentbullets, Maxbullets);
  } else {
    log_once("Rating", "GameManager on \"" + object().path() + "\": no Rating beside it; wins are rated 0 stars");
  }
  if (currentbullets != 0) {
    if (HitedEnemies == MaxEnemy) win(rating);
  } else if (HitedEnemies < MaxEnemy) {
    loss();
  } else if (HitedEnemies == MaxEnemy) {
    win(rating);
  }
  // Cleared after an undecided check too, so the flag does not stay set while the level goes on.
  if (HeroTargetController* hero = HeroTargetController::m_instance.get()) hero->FireInProgress = false;
}

void GameManager::win(int rating) {
  Runtime& rt = runtime();
  PreferenceStore* prefs = rt.has_prefs() ? &rt.prefs() : nullptr;
  // Read before the new rating is stored below; the best rating and the first-win payment both
  // depend on the old value.
  const int previous = prefs ? prefs->get_int(level) : 0;
  show(WinWindow, true);
  show(LoseWindow, false);
  if (Speaker* music = Speaker::main_camera_speaker(rt)) {
    music->stop();
    if (soundVariable == "ON") music->play_once(Winner);
    music->set_loop(false);
  }
  // Keeps the best result: one star after an earlier three leaves three stored.
  if (prefs) prefs->set_int(level, std::max(rating, previous));
  const bool first_win = previous <= 0;
  int payment = 0;
  // Three stars pay 50 the first time and 30 on a repeat. A rating of 0 matches no line, so it
  // pays nothing and lights no stars.
  if (rating == 3) payment = first_win ? 50 : 30;
  if (rating == 2) payment = first_win ? 30 : 20;
  if (rating == 1) payment = first_win ? 20 : 15;
  if (payment > 0) {
    for (int i = 0; i < rating; ++i) {
      if (static_cast<size_t>(i) < starForRating.size()) {
        show(starForRating[static_cast<size_t>(i)], true);
      } else {
        log_once("starForRating", "GameManager on \"" + object().path() + "\": starForRating has " +
                                       std::to_string(starForRating.size()) + " stars, fewer than the " +
                                       std::to_string(rating) + " earned; the missing ones are not shown");
      }
    }
    RewardCoins(payment);
  }
  GameEnd = true;
  AnalyticsIntegration::raise_level_event(rt, "Level Win", "Level Win Event Params Timed",
                                          {{"Level", level}, {"Rate", std::to_string(rating)}}, "");
  // Wins show an interstitial when the scene name ends in an even digit: "Level14" does, "Level7"
  // does not, and neither does a name ending in a letter.
  const char last = level.empty() ? '\0' : level.back();
  if (last >= '0' && last <= '9' && (last - '0') % 2 == 0) LoadAd();
}

// Applies the same level check as on_create and then counts this loss. A count that goes from 1 to
// 2 here makes the skip button show when the scene is next created.
void GameManager::count_loss_for_skip() {
  const std::string& scene = runtime().active_scene_name();
  if (_no_losstime == 0 || _no_losstime == 1) _Levelname = scene;
  if (_Levelname != scene) _no_losstime = 0;
  ++_no_losstime;
  log("_no_losstime =" + std::to_string(_no_losstime));
}

void GameManager::loss() {
  Runtime& rt = runtime();
  show(WinWindow, false);
  show(LoseWindow, true);
  count_loss_for_skip();
  if (Speaker* music = Speaker::main_camera_speaker(rt)) {
    music->stop();
    if (soundVariable == "ON") music->play_once(Loser);
    music->set_loop(false);
  }
  GameEnd = true;
  AnalyticsIntegration::raise_level_event(rt, "Level Ended", "Level Ended Event Params Timed",
                                          {{"Level", level}, {"Enemies Remaining", std::to_string(MaxEnemy - HitedEnemies)}},
                                          "Level Ended Event Params Timedstatus: ");
  LoadAd();
}

void GameManager::RewardCoins(int _Coins) {
  Runtime& rt = runtime();
  const int32_t balance = rt.has_prefs() ? rt.prefs().get_int("Coins") : 0;
  // Kept for the "Coins" reward, which passes twice this amount back to this method.
  EarnedLaddoos = _Coins;
  SceneObject* window = WinWindow.get();
  SceneObject* slot = window ? window->child_at(8) : nullptr;
  if (TextLabel* label = slot ? slot->get_component<TextLabel>() : nullptr) {
    static const std::string kEarned = "LADDOOS EARNED: ";
    // Only the label counts up over time; the balance is written in full below, so it does not
    // depend on the animation finishing.
    if (auto* counter = slot->get_component<CountUpText>()) counter->count_to(kEarned, _Coins);
    else label->text = kEarned + std::to_string(_Coins);
  } else {
    log_once("laddoo label", "GameManager on \"" + object().path() +
                                  "\": WinWindow has no text label on its ninth child (index 8); the laddoos earned are not shown");
  }
  if (rt.has_prefs()) rt.prefs().set_int("Coins", saturating_add(balance, _Coins));
}

void GameManager::RefillLives() { start_task("waitfewSeconds", waitfewSeconds()); }

// RewardType picks the reward, and whatever the three named cases do not match refills the arrows.
Task GameManager::waitfewSeconds() {
  if (RewardType == "SKIP") {
    show(loading, true);
    co_await wait_seconds(2.0);
    // Looked up after the wait, since the button may have gone in those two seconds.
    SceneObject* button = SkipButton.get();
    if (SkipLevel* skip = button ? button->get_component<SkipLevel>() : nullptr) {
      skip->OnClicklvl();
    } else {
      log("GameManager on \"" + object().path() + "\": the skip reward was earned but SkipButton has no SkipLevel; nothing is skipped");
      show(loading, false);
    }
  } else if (RewardType == "AutoShootBullet") {
    bulletname = 1;
  } else if (RewardType == "Coins") {
    // Doubled in 64 bits and then limited, because twice a large int would overflow.
    RewardCoins(static_cast<int>(std::clamp<int64_t>(2 * static_cast<int64_t>(EarnedLaddoos), std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max())));
  } else {
    Runtime& rt = runtime();
    show(LoseWindow, false);
    // Reads the music switch as it is now, and turns looping back on because loss switched it off.
    if (music_on(rt)) {
      if (Speaker* music = Speaker::main_camera_speaker(rt)) {
        music->play();
        music->set_loop(true);
      }
    }
    // The arrows return before the wait, but GameEnd stays true until it is over. Enemies already
    // hit remain counted.
    currentbullets = Maxbullets;
    refresh_arrow_counter();
    co_await wait_seconds(1.0);
    GameEnd = false;
  }
}

void GameManager::LoadAd() {
  // The key's presence alone turns interstitials off; its value is not read.
  if (runtime().has_prefs() && runtime().prefs().has_key("showadds")) return;
  start_task("Loadad", Loadad());
}

Task GameManager::Loadad() {
  if (AdNetworkAds* ads = AdNetworkAds::Instance(runtime())) ads->ShowInterstitial();
  // Nothing follows this wait, so stopping the task during it takes back nothing already done.
  co_await wait_seconds(1.0);
}

void GameManager::waitveryfy() {
  // A reward already earned (refill or skip still in its wait) is kept: the player watched
  // the ad for it. Only the earlier delayed check and the interstitial's wait are dropped.
  stop_task("waittoVarify");
  stop_task("Loadad");
  // Each call restarts the wait: three calls within one second lead to a single verify, one second
  // after the last.
  start_task("waittoVarify", waittoVarify());
}

Task GameManager::waittoVarify() {
  co_await wait_seconds(1.0);
  verify();
}

}  // namespace qv::game
