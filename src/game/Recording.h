#pragma once
// A recording of one play of a level: enough to run it again exactly, in the window or without
// one, and the outcome it had, so a second run can be checked against it.
//
//   {"recording": 1, "version": "0.9.0", "fingerprint": "fnv1a64:…", "recorded_at": "2026-12-25T03:04:05Z",
//    "scene": "Level4", "screen": [1920, 1080], "hero": "Tarvik",
//    "store": {"Coins": {"type": "int", "value": 200}, …},           (as the level found it)
//    "start": {"time": 41.5, "unscaled_time": 43.25, "accumulator": 0, "time_scale": 1,
//              "frame": 2601, "seed": 77, "losses": 1, "loss_level": "Level4", "aim_ready": false},
//    "frames": [0.0166, 0.0171, …],                                   (every frame's duration)
//    "focus": [[120, false], [300, true]],                            (window focus before frame N)
//    "screens": [[400, 1280, 800]],                                   (the window resized before frame N)
//    "events": [{"t": 49.1, "pointer": "down", "screen": [800, 300]}, …],
//    "outcome": {"result": "won", "stars": 3, "time": 7.98, "frame": 480, "positions": "fnv1a64:…"}}
//
// `events` is an input timeline as `quivorn sim --input` reads it, its times those of the
// runtime's clocks after `start`. `outcome.frame` is the frame the verdict came in (a count of
// `frames`); the frames after it show the verdict's window settle. `positions` is a digest of
// where every body of the level was at that frame.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"

namespace qv::game {

enum class PlayResult { won, lost, unfinished };
const char* play_result_name(PlayResult r);

struct PlayOutcome {
  PlayResult result = PlayResult::unfinished;
  int stars = 0;
  double time = 0.0;    // game seconds from the level's start to the verdict
  uint64_t frame = 0;   // frames from the start to the verdict (0: none came)
  std::string positions;
  // "won with 3 stars at 7.98 s"
  std::string describe() const;
};

struct Recording {
  static constexpr int kFormat = 1;
  // An hour of play at 60 frames a second, and far more input than a player makes in one.
  static constexpr size_t kMaxFrames = 60 * 60 * 60;
  static constexpr size_t kMaxEvents = 200'000;
  static constexpr size_t kMaxStoreKeys = 4096;

  std::string version;
  std::string fingerprint;
  std::string recorded_at;
  std::string scene;
  Vec2 screen{1920.0f, 1080.0f};
  std::string hero;
  nlohmann::json store = nlohmann::json::object();
  Runtime::ClockState clock;
  uint64_t seed = 0;
  int losses = 0;
  std::string loss_level;
  bool aim_ready = false;
  std::vector<double> frames;
  std::vector<std::pair<uint64_t, bool>> focus;
  struct Resize {
    uint64_t frame = 0;
    Vec2 screen;
  };
  std::vector<Resize> screens;
  nlohmann::json events = nlohmann::json::array();
  PlayOutcome outcome;

  nlohmann::json to_json() const;
  // Throws ContentError naming `shown_as` and the JSON path of the first thing wrong.
  static Recording parse(const nlohmann::json& doc, const std::string& shown_as);
  static Recording load(const std::filesystem::path& file);
  // Whether a timeline file is a recording rather than a bare timeline.
  static bool looks_like_recording(const nlohmann::json& doc);
};

// A digest of where every active object with a physics body stands and how it is turned, in the
// level's scenes (objects kept across scenes are left out): equal for two runs that left the
// level the same, bit for bit.
std::string body_positions(const Runtime& rt);

}  // namespace qv::game
