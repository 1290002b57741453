// Recording play and playing it again: the same frames and input give the same verdict with every
// body where it was, bit for bit; the kept recordings stay within their number; bad recordings
// are refused with one line and exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/GameSession.h"
#include "game/LevelRecorder.h"
#include "game/ReplayRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LentBackend.h"
#include "platform/core/InputTimeline.h"
#include "platform/render/FocusPause.h"
#include "platform/store/PreferenceStore.h"
#include "app/RunApp.h"
#include "support/RecordingSound.h"
#include "support/Solutions.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(QV_SOURCE_DIR) / "content";

LevelRecorder::Setup recorder_setup(const fs::path& dir, const GameSession& session) {
  LevelRecorder::Setup s;
  s.dir = dir;
  s.content_dir = kContent;
  s.registry = &const_cast<GameSession&>(session).registry();
  s.version = QV_VERSION;
  s.now = [] { return std::string("2026-12-25T03:04:05Z"); };
  return s;
}

// Level4 as the window plays it, without one: the recorder takes down what the input backend
// (here the shipped solution's timeline) does, at the frame times it is given.
struct RecordedPlay {
  // `switches`: the sound and music switches on, as a player who has been to the menu has them.
  explicit RecordedPlay(Vec2 screen = {1920, 1080}, bool switches = false) {
    SessionOptions so;
    so.content_dir = kContent;
    so.echo_log = false;
    so.screen = screen;
    so.timeline = test::shipped_solution("Level4", screen);
    session = std::make_unique<GameSession>(std::move(so));
    if (switches)
      for (const char* key : {"SOUND", "MUSIC"}) session->prefs().set_text(key, "ON");
    auto r = std::make_unique<LevelRecorder>(recorder_setup(shelf.dir(), *session));
    recorder = r.get();
    session->runtime().add_system(std::move(r));
    session->runtime().load_scene_now("Level4");
  }
  // Frames of the given durations in turn until the recording is kept; `between` runs before
  // each frame with the number of frames played.
  const Recording& play(const std::vector<double>& dts, const std::function<void(size_t)>& between = {}) {
    for (size_t i = 0; i < 5000 && !recorder->last_of("Level4"); ++i) {
      if (between) between(i);
      session->runtime().run_frame(dts[i % dts.size()]);
    }
    EXPECT_NE(recorder->last_of("Level4"), nullptr) << "the recording was never kept: " << session->report()["level"].dump() << " t=" << session->runtime().unscaled_time() << " rec=" << recorder->recording();
    return *recorder->last_of("Level4");
  }
  test::TempContent shelf;
  std::unique_ptr<GameSession> session;
  LevelRecorder* recorder = nullptr;
};

ReplayOptions replay_options() {
  ReplayOptions o;
  o.content_dir = kContent;
  return o;
}

TEST(Replay, AVaryingFrameTimeWithAFocusPauseReplaysExactly) {
  RecordedPlay play;
  FocusPause pause;
  Runtime& rt = play.session->runtime();
  // The window's own pause when it loses the focus (between two frames, with the arrow in flight),
  // told to the recorder.
  const Recording& rec = play.play({1.0 / 60, 1.0 / 37, 1.0 / 90, 1.0 / 50, 1.0 / 144}, [&](size_t frame) {
    if (frame == 470 && pause.focus_lost(rt)) play.recorder->focus_changed(false);
    if (frame == 520 && pause.focus_gained(rt)) play.recorder->focus_changed(true);
  });
  ASSERT_EQ(rec.outcome.result, PlayResult::won);
  EXPECT_EQ(rec.outcome.stars, 3);
  ASSERT_EQ(rec.focus.size(), 2u);
  EXPECT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events[0]["pointer"], "down");
  EXPECT_TRUE(rec.events[0].contains("screen"));  // as the device gave it, not the timeline's world point
  EXPECT_FALSE(rec.fingerprint.empty());
  EXPECT_GT(rec.frames.size(), rec.outcome.frame);  // the tail that shows the window settle

  // From memory and from the file the recorder kept (every number through its text).
  const Recording from_file = Recording::load(play.recorder->last_file());
  for (const Recording* r : {&rec, &from_file}) {
    ReplayRun again(*r, replay_options(), "test");
    again.run_to_end();
    EXPECT_EQ(again.mismatch(), "");
    EXPECT_EQ(again.outcome().positions, rec.outcome.positions);
  }

  // Anything that made the play what it was, changed, and the replay says it ended otherwise.
  const uint64_t shot = [&] {
    uint64_t f = 0;
    double t = rec.clock.unscaled_time;
    const double down = rec.events[0]["t"].get<double>();
    while (f < rec.frames.size() && t + rec.frames[f] <= down) t += rec.frames[f++];
    return f;
  }();
  struct Change {
    const char* what;
    std::function<void(Recording&)> change;
  };
  const Change changes[] = {
      {"the frames after the press at another rate",
       [&](Recording& r) { std::fill(r.frames.begin() + static_cast<std::ptrdiff_t>(shot), r.frames.end(), 1.0 / 30); }},
      {"the window never lost the focus", [](Recording& r) { r.focus.clear(); }},
      {"the shot aimed straight up",
       [](Recording& r) {
         for (auto& e : r.events)
           if (e.contains("screen")) e["screen"] = {e["screen"][0], r.screen.y - 1};
       }},
  };
  for (const Change& c : changes) {
    Recording changed = rec;
    c.change(changed);
    ReplayRun again(changed, replay_options(), "test");
    again.run_to_end();
    EXPECT_NE(again.mismatch(), "") << c.what;
  }
}

// Every call a device backend makes on the input state comes back from the timeline it was
// written to, in its order, so the state after each frame is the same.
TEST(Replay, EveryInputCallPlaysBackAsItWasMade) {
  test::TempContent content;
  content.scenes({{"Level1", "[]"}});
  auto state_of = [](const InputState& in) {
    std::ostringstream s;
    s << in.pointer_held() << in.pointer_went_down() << in.pointer_went_up() << in.pointer_position().x << ',' << in.pointer_position().y
      << in.back_pressed() << in.pads_connected() << static_cast<int>(in.last_device());
    for (const Touch& t : in.touches()) s << '[' << t.finger_id << static_cast<int>(t.phase) << t.screen_position.x << ',' << t.screen_position.y << ']';
    for (size_t k = 0; k < kKeyNames.size(); ++k) s << in.key_held(static_cast<Key>(k)) << in.key_went_down(static_cast<Key>(k));
    for (size_t b = 0; b < kPadButtonNames.size(); ++b) s << in.pad_held(static_cast<PadButton>(b)) << in.pad_went_up(static_cast<PadButton>(b));
    for (size_t a = 0; a < kPadAxisNames.size(); ++a) s << ',' << in.pad_axis(static_cast<PadAxis>(a));
    return s.str();
  };
  // What the hands do in the input phase of each frame.
  const std::vector<std::function<void(InputState&)>> hands = {
      [](InputState& in) { in.press({100.25f, 200.5f}, 7); in.move({120.0f, 210.0f}, 7); },
      [](InputState& in) { in.move({130.0f, 215.0f}, 7); in.release(7); in.press({5, 5}); },
      [](InputState& in) { in.key(Key::escape, true); in.key(Key::up, true); in.press_back(); },
      [](InputState& in) {
        in.key(Key::escape, false);
        in.set_pads_connected(1);
        in.pad_axis(PadAxis::leftx, 1.7f);
        in.pad_button(PadButton::b, true);
      },
      [](InputState& in) { in.set_pads_connected(2); in.pad_axis(PadAxis::righttrigger, 0.3333f); in.release_controls(); },
      [](InputState& in) { in.release(); },
  };
  struct Hands final : EngineSystem {
    void poll_input(Runtime& rt) override {
      if (frame < script->size()) (*script)[frame](rt.input());
      ++frame;
    }
    const std::vector<std::function<void(InputState&)>>* script = nullptr;
    size_t frame = 0;
  };
  auto run = [&](std::optional<InputTimeline> timeline, LevelRecorder** recorder, std::vector<std::string>& states) {
    SessionOptions so;
    so.content_dir = content.dir();
    so.echo_log = false;
    so.timeline = std::move(timeline);
    const bool recording = !so.timeline;
    GameSession session(std::move(so));
    Runtime& rt = session.runtime();
    if (recording) {
      auto h = std::make_unique<Hands>();
      h->script = &hands;
      rt.add_system(std::move(h));
      auto r = std::make_unique<LevelRecorder>(recorder_setup(content.dir() / "replays", session));
      *recorder = r.get();
      rt.add_system(std::move(r));
    }
    rt.load_scene_now("Level1");
    for (size_t i = 0; i < hands.size() + 1; ++i) {
      rt.run_frame(1.0 / 60);
      states.push_back(state_of(rt.input()));
    }
    nlohmann::json events;
    if (recording) {
      (*recorder)->finish(rt);
      events = (*recorder)->last_of("Level1")->events;
    }
    return events;
  };
  std::vector<std::string> made, played;
  LevelRecorder* recorder = nullptr;
  const nlohmann::json events = run(std::nullopt, &recorder, made);
  ASSERT_FALSE(events.empty());
  run(InputTimeline::parse(nlohmann::json{{"events", events}}, "recorded", {"ad"}), nullptr, played);
  EXPECT_EQ(played, made);
}

TEST(Replay, TheShelfKeepsTheLatestOfEachLevelAndItsBestWin) {
  test::TempContent dir;
  const ReplayShelf shelf(dir.dir() / "replays");
  auto recording = [](const std::string& scene, int minute, PlayResult result, int stars, double time) {
    Recording r;
    r.version = QV_VERSION;
    r.scene = scene;
    char at[32];
    std::snprintf(at, sizeof at, "2026-12-25T03:%02d:00Z", minute);
    r.recorded_at = at;
    r.frames.assign(10, 1.0 / 60);
    r.outcome = {result, stars, time, result == PlayResult::unfinished ? 0u : 5u, ""};
    return r;
  };
  std::string error;
  // The 3-star win comes first and is pushed out of the latest 20 by the losses after it.
  ASSERT_TRUE(shelf.keep(recording("Level10", 0, PlayResult::won, 3, 9.0), error)) << error;
  for (int m = 1; m <= 22; ++m) ASSERT_TRUE(shelf.keep(recording("Level10", m, PlayResult::lost, 0, 4.0), error)) << error;
  ASSERT_TRUE(shelf.keep(recording("Level10", 23, PlayResult::won, 2, 3.0), error));  // fewer stars: not the best
  ASSERT_TRUE(shelf.keep(recording("Level2", 24, PlayResult::won, 1, 8.0), error));
  ASSERT_TRUE(shelf.keep(recording("Level2", 24, PlayResult::won, 1, 7.0), error));  // the same second: a file of its own, and sooner
  dir.write("replays/notes.txt", "not a recording");
  dir.write("replays/Level3-20261225-000000.json", "{\"recording\": 1, \"scene\": ");

  const auto entries = shelf.list();
  std::vector<std::string> seen;
  int level10 = 0;
  for (const auto& e : entries) {
    const std::string name = e.file.filename().string();
    seen.push_back(name);
    if (name.rfind("Level10-2026", 0) == 0) ++level10;
  }
  EXPECT_EQ(level10, 20);
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(seen[0], "Level2-20261225-032400-2.json");  // by level number, then by name
  EXPECT_EQ(seen[1], "Level2-20261225-032400.json");
  EXPECT_EQ(seen[2], "Level2-best.json");
  ASSERT_TRUE(entries[2].recording);
  EXPECT_DOUBLE_EQ(entries[2].recording->outcome.time, 7.0);
  EXPECT_EQ(seen[3], "Level3-20261225-000000.json");
  EXPECT_FALSE(entries[3].recording);
  EXPECT_NE(entries[3].problem.find("Level3-20261225-000000.json"), std::string::npos) << entries[3].problem;
  const Recording best = Recording::load(dir.dir() / "replays" / "Level10-best.json");
  EXPECT_EQ(best.outcome.stars, 3);
  EXPECT_FALSE(fs::exists(dir.dir() / "replays" / "Level10-20261225-030000.json"));  // the oldest went
  for (const auto& e : fs::directory_iterator(dir.dir() / "replays")) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
}

// A replay shown over the game sounds as the live run did, through the game's own backend, as
// the player's switches read now; when it goes, nothing of it sounds on.
TEST(Replay, TheSoundsOfALiveRunPlayInItsReplayOnTheGamesBackend) {
  RecordedPlay play({1920, 1080}, true);
  const Recording& rec = play.play({1.0 / 60});
  const nlohmann::json live = play.session->report()["sounds"];
  // The clips heard, of the music (the camera's voice) or of the rest: a voice stopped as it
  // starts is not.
  auto from = [](const nlohmann::json& sounds, bool music) {
    std::vector<std::string> clips;
    for (const auto& s : sounds) {
      if (s["kind"] == "stop" || (s["kind"] == "play" && s["source"].get<std::string>().ends_with("Main Camera")) != music) continue;
      const bool cut = std::any_of(sounds.begin(), sounds.end(), [&](const nlohmann::json& o) {
        return o["kind"] == "stop" && o["source"] == s["source"] && o["t"] == s["t"];
      });
      if (!cut) clips.push_back(s["clip"]);
    }
    return clips;
  };
  ASSERT_FALSE(from(live, false).empty()) << "the live run made no sound to compare: " << live.dump();
  ASSERT_FALSE(from(live, true).empty()) << live.dump();

  struct Case {
    const char* sound;  // the player's switches now
    const char* music;
    bool effects, tune;  // heard
  };
  const std::vector<Case> cases = {{"ON", "ON", true, true}, {"OFF", "ON", false, true}, {"ON", "OFF", true, false}, {"OFF", "OFF", false, false}};
  for (const Case& c : cases) {
    const std::string where = std::string("sound ") + c.sound + ", music " + c.music;
    test::SoundCalls calls;
    AudioSystem game(std::make_unique<test::RecordingSound>(calls));
    ReplayOptions o = replay_options();
    o.open_sound = [&](DebugLog&) { return std::make_unique<LentBackend>(game.backend()); };
    o.store_over = {{"SOUND", {{"type", "text"}, {"value", c.sound}}}, {"MUSIC", {{"type", "text"}, {"value", c.music}}}};
    double end = 0.0;
    {
      ReplayRun again(rec, o, "test");
      again.run_to_end();
      EXPECT_EQ(again.mismatch(), "") << where;
      const nlohmann::json replayed = again.session().report()["sounds"];
      if (c.effects && c.tune) {
        // The same sounds in the same order, at the same moments from the first frame on (the
        // music starts with the scene, which the replay loads a frame's time later).
        ASSERT_EQ(replayed.size(), live.size()) << replayed.dump() << "\n" << live.dump();
        for (size_t i = 0; i < live.size(); ++i) {
          nlohmann::json a = replayed[i], b = live[i];
          if (b["t"].get<double>() == 0.0) a.erase("t"), b.erase("t");
          EXPECT_EQ(a, b) << "sound " << i << " of the replay";
        }
      }
      EXPECT_EQ(!from(replayed, false).empty(), c.effects) << where;
      EXPECT_EQ(!from(replayed, true).empty(), c.tune) << where;
      // What it played reached the game's backend, and only that.
      std::vector<std::string> played;
      for (const auto& s : replayed)
        if (s["kind"] != "stop") played.push_back(s["clip"]);
      EXPECT_EQ(calls.started(), played) << where;
      end = again.runtime().unscaled_time();
    }
    for (const auto& call : calls.calls)
      if (call.what == "start") EXPECT_FALSE(game.backend().playing(call.voice, end)) << call.clip << " sounds on after the replay, " << where;
  }
}

// --- The commands, run as a player's shell runs them.

struct Ran {
  int code = -1;
  std::string err;
};

Ran run_app(const std::string& args) {
  const test::AppRun r = test::run_app_errors(args);
  return {r.code, r.out};
}

class ReplayFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RecordedPlay play;
    good_ = new nlohmann::json(play.play({1.0 / 60}).to_json());
  }
  static void TearDownTestSuite() { delete good_; }
  static const nlohmann::json& good() { return *good_; }
  std::string file(const std::string& name, const std::string& text) {
    dir_.write(name, text);
    return (dir_.dir() / name).string();
  }
  test::TempContent dir_;
  static nlohmann::json* good_;
};
nlohmann::json* ReplayFiles::good_ = nullptr;

TEST_F(ReplayFiles, SimReplaysARecordingAndChecksHowItEnded) {
  const std::string good_file = file("good.json", good().dump());
  Ran r = run_app("sim -q --input '" + good_file + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  nlohmann::json other = good();
  other["outcome"]["stars"] = 1;
  r = run_app("sim -q --input '" + file("other.json", other.dump()) + "'");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("did not end as recorded"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("won with 1 star"), std::string::npos) << r.err;

  nlohmann::json older = good();
  older["version"] = "0.0.1";
  r = run_app("sim -q --input '" + file("older.json", older.dump()) + "'");
  EXPECT_EQ(r.code, 0) << r.err;  // still played, and still the same
  EXPECT_NE(r.err.find("warning: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("may not end the same way"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  r = run_app("sim -q --input '" + good_file + "' --frame-dt 0.02");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("leave out --frame-dt"), std::string::npos) << r.err;
  r = run_app("sim -q --input '" + good_file + "' --scene Level5");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("records Level4, not Level5"), std::string::npos) << r.err;
}

TEST_F(ReplayFiles, BadRecordingsGiveOneClearLineAndExitTwo) {
  const std::string text = good().dump();
  auto with = [&](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json j = good();
    change(j);
    return j.dump();
  };
  std::string million = R"({"recording": 1, "version": "x", "scene": "Level4", "screen": [1920, 1080], "store": {}, "start": {"time": 0,
      "unscaled_time": 0, "accumulator": 0, "time_scale": 1, "frame": 0, "seed": 1, "losses": 0}, "frames": [], "outcome": {"result":
      "unfinished", "stars": 0, "time": 0, "frame": 0}, "events": [)";
  std::string many = million;
  for (int i = 0; i < 1'000'000; ++i) million += i ? ",{\"t\":0,\"pads\":0}" : "{\"t\":0,\"pads\":0}";
  million += "]}";
  for (int i = 0; i < 250'000; ++i) many += i ? ",{\"t\":0,\"pads\":0}" : "{\"t\":0,\"pads\":0}";
  many += "]}";
  struct Case {
    const char* what;
    std::string text;
    const char* says;  // a piece of the one line
  };
  const Case cases[] = {
      {"truncated", text.substr(0, text.size() / 2), "not valid JSON"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not valid JSON"},
      {"another format", R"({"recording": 7})", "format 7"},
      {"frames of the wrong type", with([](auto& j) { j["frames"] = "fast"; }), "/frames"},
      {"a frame that lasts a minute", with([](auto& j) { j["frames"][3] = 60; }), "/frames/3"},
      {"a screen in words", with([](auto& j) { j["screen"] = {"wide", 1080}; }), "/screen/0"},
      {"a number past a double", "{\"big\": 1e999, " + text.substr(1), "number"},
      {"a start an age away", with([](auto& j) { j["start"]["time"] = 1e300; }), "/start/time"},
      {"a verdict past the frames", with([](auto& j) { j["outcome"]["frame"] = 1e15; }), "/outcome/frame"},
      {"an unknown scene", with([](auto& j) { j["scene"] = "Level999"; }), "no scene \"Level999\""},
      {"a path for a scene", with([](auto& j) { j["scene"] = "../../etc/passwd"; }), "not a scene name"},
      {"a store value of no type", with([](auto& j) { j["store"]["Coins"] = {{"type", "blob"}, {"value", 1}}; }), "/store/Coins/type"},
      {"an event of no kind", with([](auto& j) { j["events"][0] = {{"t", 1}, {"teleport", true}}; }), "/events/0"},
      {"a million events", million, "larger than"},
      {"more events than a player makes", many, "250000 events"},
  };
  for (const Case& c : cases) {
    const std::string f = file("bad.json", c.text);
    for (const std::string& command : {"sim -q --input '" + f + "'", "replay -q '" + f + "'"}) {
      const Ran r = run_app(command);
      EXPECT_EQ(r.code, 2) << c.what << ": " << command << "\n" << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find("bad.json"), std::string::npos) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
  }
}

}  // namespace
}  // namespace qv::game
