#pragma once
// Recording the player's levels in the window, keeping the recordings on disk, and the requests
// the win, lose and pause windows make to watch one.
//
// The recorder starts with every level scene (before its components are made: the store, the
// class-wide values and the clocks as the level finds them), takes down each frame's duration
// and every call the device backend makes on the input state during the input phase, and stops
// taking input at the verdict; a few seconds later (the window settling) or when the scene goes,
// the recording is kept.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/Recording.h"
#include "platform/core/EngineSystem.h"

namespace qv {
class TypeRegistry;
}

namespace qv::game {

// The verdict of the level on screen, once the win or lose window shows: result, stars shown.
std::optional<std::pair<PlayResult, int>> level_verdict(const Runtime& rt);

// Watches a level from its start for its verdict and notes when it came (frames counted from the
// start, game time, where every body stood). The recorder and the replay both use it, at the same
// moment of the frame, so their outcomes compare exactly.
class VerdictWatch {
 public:
  void start(const Runtime& rt);
  // Call from late_frame, once per frame.
  void frame(const Runtime& rt);
  const PlayOutcome& outcome() const { return outcome_; }
  bool judged() const { return outcome_.result != PlayResult::unfinished; }
  uint64_t frames() const { return frames_; }

 private:
  double start_time_ = 0.0;
  uint64_t frames_ = 0;
  PlayOutcome outcome_;
};

// The recordings kept on disk, in one folder: "<scene>-<yyyymmdd-hhmmss>[-n].json", the latest
// kKeptPerLevel of each level, and "<scene>-best.json", its best win (more stars, then sooner).
class ReplayShelf {
 public:
  static constexpr size_t kKeptPerLevel = 20;
  explicit ReplayShelf(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const std::filesystem::path& dir() const { return dir_; }

  // Writes the recording whole (or not at all), drops the oldest beyond the kept number and
  // replaces the level's best win when this one beats it. Returns the file, or nothing with
  // `error` set.
  std::optional<std::filesystem::path> keep(const Recording& rec, std::string& error) const;

  struct Entry {
    std::filesystem::path file;
    std::optional<Recording> recording;  // none: unreadable, see problem
    std::string problem;
    bool best = false;
  };
  // Every recording in the folder, by level number then time; unreadable ones say why.
  std::vector<Entry> list() const;

 private:
  std::filesystem::path dir_;
};

// What a button asked the window to show.
struct ReplayAsk {
  enum class What { last_attempt, solution } what = What::last_attempt;
  std::string scene;
};

class LevelRecorder final : public EngineSystem {
 public:
  struct Setup {
    std::filesystem::path dir;          // the shelf's folder
    std::filesystem::path content_dir;  // for the level's fingerprint
    const TypeRegistry* registry = nullptr;
    std::string version;
    // "2026-12-25T03:04:05Z" for now; the recorder's own clock in tests.
    std::function<std::string()> now;
  };
  // Seconds of frames kept after the verdict, so a replay shows the window and stars come up.
  static constexpr double kTailSeconds = 3.0;

  explicit LevelRecorder(Setup setup);
  ~LevelRecorder() override;

  void scene_loaded(Runtime& rt, const nlohmann::json& settings) override;
  void poll_input(Runtime& rt) override;
  void late_frame(Runtime& rt) override;

  // The window's focus changes between frames (and holds time while lost).
  void focus_changed(bool focused);
  // Keeps the level being recorded now, as it stands (the game is closing, a replay starts).
  void finish(Runtime& rt);
  bool recording() const { return active_; }

  // The last recording kept of a scene in this run of the game, if any.
  const Recording* last_of(const std::string& scene) const;
  const std::filesystem::path& last_file() const { return last_file_; }

  // The buttons' requests; the window takes them after the frame.
  void ask(ReplayAsk a) { ask_ = std::move(a); }
  std::optional<ReplayAsk> take_ask() {
    auto a = std::move(ask_);
    ask_.reset();
    return a;
  }

 private:
  void begin(Runtime& rt);
  void stop_input(Runtime& rt);

  Setup setup_;
  ReplayShelf shelf_;
  bool active_ = false;
  bool taking_input_ = false;
  double judged_at_ = 0.0;
  Vec2 screen_;
  Recording rec_;
  VerdictWatch watch_;
  std::vector<nlohmann::json> between_frames_;  // calls made outside a frame, for the next one
  std::optional<bool> focus_pending_;
  std::optional<Recording> last_;
  std::filesystem::path last_file_;
  std::optional<ReplayAsk> ask_;
  std::map<std::string, std::string> fingerprints_;  // by scene: content does not change in a run
};

}  // namespace qv::game
