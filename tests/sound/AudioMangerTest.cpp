// The sound player: every key to its clip and speaker, the "SOUND" switch read on every call,
// the cached instance, and the two small sound components.

#include <gtest/gtest.h>

#include <functional>

#include "sound/AudioManger.h"
#include "sound/PlaySound.h"
#include "sound/menuclicksoind.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::AudioManger;
using game::menuclicksoind;

// The scene shared by the tests below. Jingle starts inactive, so loading the scene does not show
// it and its "win" clip stays out of the counts until a test activates the object.
const std::string kMenu = R"([{"include": "SoundPlayer"}, {"name": "Button", "components": [{"type": "menuclicksoind"}]},
  {"name": "Jingle", "active": false, "components": [{"type": "Speaker", "fields": {"clip": "win"}}, {"type": "PlaySound", "fields": {"audio": "."}}]}])";

// One request and what it should start. The call is handed both the player and the button's
// component, so a row can ask the player directly or go through the button's handlers.
struct Request {
  const char* name;
  std::function<void(AudioManger&, menuclicksoind&)> call;
  const char* clip;    // "" when nothing may play
  const char* source;  // speaker under SoundPlayer
};

// Built once, on the first call, and shared by two tests: one checks each row's clip and speaker,
// the other fires all the rows with the switch not on and expects silence. A new row therefore has
// to hold in both.
const std::vector<Request>& requests() {
  static const std::vector<Request> all = {
      {"GrulkLough", [](AudioManger& a, menuclicksoind&) { a.PlaySound("GrulkLough"); }, "laugh", "Effects"},
      {"Die", [](AudioManger& a, menuclicksoind&) { a.PlaySound("Die"); }, "die", "Effects"},
      {"AutoShootDie", [](AudioManger& a, menuclicksoind&) { a.PlaySound("AutoShootDie"); }, "missile_die", "Effects"},
      {"MenuClick", [](AudioManger& a, menuclicksoind&) { a.PlaySound("MenuClick"); }, "click", "Effects"},
      {"BuyClick", [](AudioManger& a, menuclicksoind&) { a.PlaySound("BuyClick"); }, "buy_click", "Effects"},
      {"ScreenTouch", [](AudioManger& a, menuclicksoind&) { a.PlaySoundTwo("ScreenTouch"); }, "touch", "Touch"},
      {"blast", [](AudioManger& a, menuclicksoind&) { a.PlaySoundThird("blast"); }, "blast", "Blast"},
      {"third with any key", [](AudioManger& a, menuclicksoind&) { a.PlaySoundThird("anything"); }, "blast", "Blast"},
      {"stone", [](AudioManger& a, menuclicksoind&) { a.PlaySoundFourth(); }, "stone", "Stone"},
      {"onclick", [](AudioManger&, menuclicksoind& m) { m.onclick(); }, "click", "Effects"},
      {"onbuy", [](AudioManger&, menuclicksoind& m) { m.onbuy(); }, "buy_click", "Effects"},
      {"ReleaseArrow", [](AudioManger& a, menuclicksoind&) { a.PlaySoundTwo("ReleaseArrow"); }, "", ""},
      {"a first-source key on the second", [](AudioManger& a, menuclicksoind&) { a.PlaySoundTwo("Die"); }, "", ""},
      {"keys are case-sensitive", [](AudioManger& a, menuclicksoind&) { a.PlaySound("die"); }, "", ""},
      {"the touch is not a first-source key", [](AudioManger& a, menuclicksoind&) { a.PlaySound("ScreenTouch"); }, "", ""},
  };
  return all;
}

TEST(AudioManger, EachKeyPlaysItsClipOnItsSpeaker) {
  for (const auto& r : requests()) {
    SCOPED_TRACE(r.name);
    // A new fixture for each row keeps the play counts to that row's single request. The switch is
    // not set here, so the rows that expect a sound rely on the fixture starting with "SOUND" at
    // "ON".
    PlayFixture play({{"Menu", kMenu}}, {});
    play.load("Menu");
    AudioManger* player = AudioManger::Instance(play.rt());
    ASSERT_NE(player, nullptr);
    r.call(*player, play.get<menuclicksoind>("Button"));
    // The total covers every speaker, so a silent row needs no source.
    if (std::string(r.clip).empty()) {
      EXPECT_EQ(play.plays_total(), 0);
    } else {
      // The total rules out a second sound elsewhere, and the next check pins the one play down:
      // "onbuy" must give one "buy_click" on SoundPlayer/Effects.
      EXPECT_EQ(play.plays_total(), 1);
      EXPECT_EQ(play.plays(r.clip, std::string("SoundPlayer/") + r.source), 1);
    }
  }
}

TEST(AudioManger, OnlyTheExactSwitchOnLetsAnySoundPlay) {
  struct Switch {
    const char* name;
    // Puts the switch into the state under test, as text or as a number; the "never written" row
    // leaves it alone.
    std::function<void(PreferenceStore&)> set;
  };
  const Switch switches[] = {
      {"never written", [](PreferenceStore&) {}},
      {"OFF", [](PreferenceStore& s) { s.set_text("SOUND", "OFF"); }},
      {"lower case on", [](PreferenceStore& s) { s.set_text("SOUND", "on"); }},
      {"ON with a space", [](PreferenceStore& s) { s.set_text("SOUND", "ON "); }},
      {"a number", [](PreferenceStore& s) { s.set_int("SOUND", 1); }},
  };
  for (const auto& sw : switches) {
    SCOPED_TRACE(sw.name);
    PlayFixture play({{"Menu", kMenu}}, {});
    // The reset has to come before the row's own setting: it clears the fixture's value, without
    // which "never written" would still find the switch on.
    play.prefs().reset();
    sw.set(play.prefs());
    play.load("Menu");
    AudioManger* player = AudioManger::Instance(play.rt());
    ASSERT_NE(player, nullptr);
    for (const auto& r : requests()) r.call(*player, play.get<menuclicksoind>("Button"));
    // Showing Jingle starts its sound through its own PlaySound component and not through the
    // player, so the zero below covers that path too.
    play.find_path("Jingle")->set_active(true);
    EXPECT_EQ(play.plays_total(), 0);
    // The switch is read on every call: turning it on lets the next request sound.
    play.prefs().set_text("SOUND", "ON");
    // The same player is used with no reload in between, so a switch value remembered from loading
    // or from an earlier request would fail here. The count is 1 because the silenced "Die"
    // requests are not played late.
    player->PlaySound("Die");
    EXPECT_EQ(play.plays("die"), 1);
  }
}

TEST(AudioManger, RequestsOverlapAndTheInstanceFollowsTheLoadedPlayer) {
  PlayFixture play({{"Menu", kMenu}, {"Quiet", R"([{"name": "Nothing"}])"}}, {});
  play.load("Quiet");
  EXPECT_EQ(AudioManger::Instance(play.rt()), nullptr) << "no sound player loaded";
  play.load("Menu");
  AudioManger* first = AudioManger::Instance(play.rt());
  ASSERT_NE(first, nullptr);
  first->PlaySound("Die");
  first->PlaySound("Die");
  EXPECT_EQ(play.plays("die", "SoundPlayer/Effects"), 2) << "two copies, nothing stopped";
  // This load replaces the scene that `first` belongs to, so that pointer must not be used from
  // here on.
  play.load("Menu");
  AudioManger* second = AudioManger::Instance(play.rt());
  ASSERT_NE(second, nullptr) << "refilled after the scene change removed the cached one";
  EXPECT_TRUE(second->is_live());
  // With the player's scene gone, the lookup must give null again and not the stale `second`.
  play.load("Quiet");
  EXPECT_EQ(AudioManger::Instance(play.rt()), nullptr);
}

TEST(PlaySound, StartsItsSoundEachTimeItsObjectIsShown) {
  PlayFixture play({{"Menu", kMenu}}, {});
  play.load("Menu");
  SceneObject* jingle = play.rt().find_path("Jingle");
  jingle->set_active(true);
  EXPECT_EQ(play.plays("win", "Jingle"), 1);
  // Hiding the object first makes the next activation a real change of state. Counts add up within
  // one fixture, so the second showing brings the total to 2.
  jingle->set_active(false);
  jingle->set_active(true);
  EXPECT_EQ(play.plays("win", "Jingle"), 2);
}

}  // namespace
}  // namespace qv::test
