#include "app/ReplayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/ContentFingerprint.h"
#include "game/GameSession.h"
#include "game/ReplayRun.h"
#include "level/ReplayControls.h"
#include "menus/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LentBackend.h"
#include "platform/core/ContentError.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextLabel.h"
#include "platform/store/PreferenceStore.h"

namespace qv::app {

using namespace game;

namespace {

// A slow machine plays the replay slower rather than leaping through it.
constexpr int kMaxFramesPerPass = 8;
// The last picture stays this long before the game comes back.
constexpr double kHoldAtEnd = 2.0;

// The badge's own runtime takes the player's events in its input phase, as the window's feed does.
class BadgeFeed final : public EngineSystem {
 public:
  void poll_input(Runtime& rt) override {
    for (const SDL_Event& e : queue) apply_sdl_event(e, rt.input(), screen);
    queue.clear();
  }
  std::vector<SDL_Event> queue;
  SdlScreen screen;
};

// The replay's sound on the window's device, the game's: the held game's voices wait where they
// are (from before the replay's scene starts its music until after its last voice stopped),
// and the replay's runtimes sound through the game's backend, at the player's mix.
class GuestSound {
 public:
  explicit GuestSound(Runtime& host) : host_(host), audio_(host.system<AudioSystem>()) {
    if (audio_) audio_->hold(true, host_.unscaled_time());
  }
  ~GuestSound() {
    if (audio_) audio_->hold(false, host_.unscaled_time());
  }
  GuestSound(const GuestSound&) = delete;
  GuestSound& operator=(const GuestSound&) = delete;

  // Opens the replay's sound, noting its backend; none when the game has no sound at all.
  std::function<std::unique_ptr<AudioBackend>(DebugLog&)> opener() {
    if (!audio_) return {};
    return [this](DebugLog&) -> std::unique_ptr<AudioBackend> {
      auto lent = std::make_unique<LentBackend>(audio_->backend());
      replay = lent.get();
      return lent;
    };
  }

  // The player's sound switches and volumes as they are now, over the recorded store: the replay
  // is heard as the game is heard, whatever the switches read when it was recorded. A key the
  // player's store lacks reads as lacking there too (an empty text counts as absent for each).
  static nlohmann::json player_settings(const Runtime& host) {
    auto over = nlohmann::json::object();
    if (!host.has_prefs()) return over;
    const nlohmann::json mine = host.prefs().to_json();
    for (const char* key : {"SOUND", "MUSIC", kSfxVolumeKey, kMusicVolumeKey})
      over[key] = mine.contains(key) ? mine[key] : nlohmann::json{{"type", "text"}, {"value", ""}};
    return over;
  }

  LentBackend* replay = nullptr;

 private:
  Runtime& host_;
  AudioSystem* audio_;
};

class ReplayGuest final : public WindowGuest {
 public:
  ReplayGuest(std::unique_ptr<ClassWideKeeper> keeper, std::unique_ptr<GuestSound> sound, std::unique_ptr<ReplayRun> run,
              const ReplayWindowSetup& setup, Runtime& host, SDL_Renderer* renderer, const std::string& title, const std::string& warning)
      : keeper_(std::move(keeper)),
        sound_(std::move(sound)),
        run_(std::move(run)),
        title_(title),
        quit_at_end_(setup.quit_at_end),
        host_(host),
        renderer_(renderer) {
    add_drawing(run_->runtime()).set_target(renderer);

    SessionOptions so;
    so.content_dir = setup.content_dir;
    so.fallback_dirs = {setup.generated_dir};
    so.echo_log = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    so.screen = {static_cast<float>(std::max(w, 16)), static_cast<float>(std::max(h, 16))};
    so.services = ServiceFrontsConfig{};
    {
      // A session starts from a fresh game's class-wide values; the replay's (its loss count,
      // which decides whether its pause window offers the solution) stay as the replay set them.
      ClassWideKeeper replays_own;
      badge_ = std::make_unique<GameSession>(std::move(so));
    }
    Runtime& b = badge_->runtime();
    auto feed = std::make_unique<BadgeFeed>();
    feed_ = feed.get();
    b.add_system(std::move(feed));
    RenderSystem& badge_drawing = add_drawing(b);
    badge_drawing.set_target(renderer);
    badge_drawing.set_overlay(true);
    SceneObject* root = b.instantiate(TemplateRef{"Replay Badge"});
    if (!root) throw ContentError("templates/Replay Badge.json", "", "the replay's badge cannot be made");
    controls_ = root->get_component<ReplayControls>();
    set_text(*root, "Panel/Title", title);
    if (!warning.empty()) set_text(*root, "Panel/Hint", warning);
    skip_button_ = root->find_descendant("Panel/Skip");
  }

  ~ReplayGuest() override {
    // The textures of both runtimes belong to the window's renderer, which outlives them.
    if (auto* render = run_->runtime().system<RenderSystem>()) render->set_target(nullptr);
    if (auto* render = badge_->runtime().system<RenderSystem>()) render->set_target(nullptr);
    if (target_) SDL_DestroyTexture(target_);
    // Their voices stop with them, before the held game's go on.
    badge_.reset();
    run_.reset();
  }

  void event(const SDL_Event& e, const WindowMetrics& m) override {
    if (e.type == SDL_WINDOWEVENT) {
      const bool was = focused_;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (was != focused_) {
        // The replay stands still in the background, and so do its sounds.
        if (sound_->replay) sound_->replay->set_away(!focused_, run_->runtime().unscaled_time());
      }
    }
    feed_->screen.drawable_size = {static_cast<float>(m.drawable_width), static_cast<float>(m.drawable_height)};
    feed_->screen.window_to_drawable = {m.scale_x(), m.scale_y()};
    feed_->queue.push_back(e);
  }

  bool frame(double dt, SDL_Renderer* renderer, const WindowMetrics& m) override {
    Runtime& b = badge_->runtime();
    b.set_screen_size({static_cast<float>(m.drawable_width), static_cast<float>(m.drawable_height)});
    if (controls_ && controls_->stop) return finish();
    if (controls_ && controls_->skip) {
      controls_->skip = false;
      skip_to_end(renderer, m);
    } else if (focused_ && !run_->done()) {
      play(dt, renderer, m);
    } else {
      show(renderer, m);
    }
    if (run_->done()) {
      if (skip_button_ && skip_button_->active_self()) skip_button_->set_active(false);
      held_ += focused_ ? dt : 0.0;
      if (held_ >= kHoldAtEnd) return finish();
    }
    b.run_frame(dt);  // the badge, over the picture
    return true;
  }

 private:
  static void set_text(SceneObject& root, const char* path, const std::string& text) {
    if (SceneObject* o = root.find_descendant(path))
      if (auto* label = o->get_component<TextLabel>()) label->text = text;
  }

  // Says in the game's log how the replay went, for a player's bug report.
  bool finish() {
    const Recording& rec = run_->recording();
    const std::string mismatch = run_->mismatch();
    std::string line = "Replay: " + title_ + " of " + rec.scene;
    if (!run_->done()) line += " stopped after " + std::to_string(run_->frames_played()) + " of " + std::to_string(rec.frames.size()) + " frames";
    else if (mismatch.empty()) line += " played to the end: " + run_->outcome().describe() + ", as recorded";
    else line += " played to the end, not as recorded: " + mismatch;
    host_.log().write(line);
    if (quit_at_end_) host_.request_quit();
    return false;
  }

  // The replay's screen is the one it was recorded on; a window of another size shows it whole,
  // scaled, with bars where the shapes differ.
  bool needs_target(const WindowMetrics& m) const {
    const Vec2 s = run_->runtime().screen_size();
    return static_cast<int>(s.x) != m.drawable_width || static_cast<int>(s.y) != m.drawable_height;
  }

  void begin_draw(SDL_Renderer* renderer, const WindowMetrics& m) {
    if (!needs_target(m)) return;
    const Vec2 s = run_->runtime().screen_size();
    if (target_ && target_size_ != s) {
      SDL_DestroyTexture(target_);  // the recorded window was resized
      target_ = nullptr;
    }
    if (!target_) {
      target_size_ = s;
      target_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, static_cast<int>(s.x), static_cast<int>(s.y));
      if (!target_) run_->runtime().log().write(std::string("Replay: drawn unscaled (") + SDL_GetError() + ")");
    }
    if (target_) SDL_SetRenderTarget(renderer, target_);
  }

  void end_draw(SDL_Renderer* renderer, const WindowMetrics& m) {
    if (!target_ || !needs_target(m)) return;
    SDL_SetRenderTarget(renderer, nullptr);
    const Vec2 s = run_->runtime().screen_size();
    const float scale = std::min(static_cast<float>(m.drawable_width) / s.x, static_cast<float>(m.drawable_height) / s.y);
    const SDL_FRect dst{(static_cast<float>(m.drawable_width) - s.x * scale) / 2.0f, (static_cast<float>(m.drawable_height) - s.y * scale) / 2.0f,
                        s.x * scale, s.y * scale};
    SDL_RenderCopyF(renderer, target_, nullptr, &dst);
  }

  void step(bool draw, SDL_Renderer* renderer, const WindowMetrics& m) {
    auto* render = run_->runtime().system<RenderSystem>();
    if (render) render->set_drawing(draw);
    if (draw) begin_draw(renderer, m);
    run_->step();
    if (draw) {
      end_draw(renderer, m);
      drew_ = true;
    }
    if (render) render->set_drawing(true);
  }

  // Frames at the pace they were recorded: as many as the time since the last pass holds.
  void play(double dt, SDL_Renderer* renderer, const WindowMetrics& m) {
    owed_ += dt;
    const auto& frames = run_->recording().frames;
    int due = 0;
    double left = owed_;
    for (size_t i = run_->frames_played(); i < frames.size() && due < kMaxFramesPerPass && left + 1e-9 >= frames[i]; ++i) {
      left -= frames[i];
      ++due;
    }
    if (due == 0) {
      show(renderer, m);
      return;
    }
    owed_ = due == kMaxFramesPerPass ? 0.0 : left;
    for (int i = 0; i < due; ++i) step(i == due - 1, renderer, m);
  }

  // What sounds on the way is not heard: every shot of the skipped part at once would be noise.
  void skip_to_end(SDL_Renderer* renderer, const WindowMetrics& m) {
    if (sound_->replay) sound_->replay->set_quiet(true);
    while (run_->frames_played() + 1 < run_->recording().frames.size()) step(false, renderer, m);
    if (!run_->done()) step(true, renderer, m);
    else show(renderer, m);
    if (sound_->replay) sound_->replay->set_quiet(false);
  }

  // The picture as it stands, drawn again (no frame is due, or the window is in the background).
  void show(SDL_Renderer* renderer, const WindowMetrics& m) {
    auto* render = run_->runtime().system<RenderSystem>();
    if (!render) return;
    begin_draw(renderer, m);
    render->render(run_->runtime());
    end_draw(renderer, m);
  }

  // First, so it is the last to go: the game's class-wide values come back after both sessions.
  std::unique_ptr<ClassWideKeeper> keeper_;
  // Before the sessions, so it goes after them: the held game's sound waits until theirs stopped.
  std::unique_ptr<GuestSound> sound_;
  std::unique_ptr<ReplayRun> run_;
  std::unique_ptr<GameSession> badge_;
  BadgeFeed* feed_ = nullptr;
  ReplayControls* controls_ = nullptr;
  SceneObject* skip_button_ = nullptr;
  std::string title_;
  bool quit_at_end_ = false;
  Runtime& host_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  Vec2 target_size_;
  bool focused_ = true;
  bool drew_ = false;
  double owed_ = 0.0;
  double held_ = 0.0;
};

}  // namespace

std::unique_ptr<WindowGuest> replay_guest(Recording recording, const ReplayWindowSetup& setup, Runtime& host, SDL_Renderer* renderer,
                                          const std::string& title, const std::string& warning, bool finish_tutorials,
                                          const std::string& shown_as) {
  ReplayOptions ro;
  ro.content_dir = setup.content_dir;
  ro.fallback_dirs = {setup.generated_dir};
  ro.finish_tutorials = finish_tutorials;
  // The class-wide values are the player's game's too: the replay sets its own, and the game
  // gets its back when the replay is over (or could not start).
  auto keeper = std::make_unique<ClassWideKeeper>();
  auto sound = std::make_unique<GuestSound>(host);
  ro.open_sound = sound->opener();
  ro.store_over = GuestSound::player_settings(host);
  auto run = std::make_unique<ReplayRun>(std::move(recording), ro, shown_as);
  return std::make_unique<ReplayGuest>(std::move(keeper), std::move(sound), std::move(run), setup, host, renderer, title, warning);
}

std::unique_ptr<WindowGuest> guest_for_ask(const ReplayAsk& ask, Runtime& rt, LevelRecorder& recorder,
                                           const ReplayWindowSetup& setup, SDL_Renderer* renderer) {
  try {
    if (ask.what == ReplayAsk::What::last_attempt) {
      // The attempt on screen ends here: what follows (this press) is not part of it.
      if (recorder.recording()) recorder.finish(rt);
      const Recording* last = recorder.last_of(ask.scene);
      if (!last) {
        show_replay_notice(rt, "Nothing of this level has been recorded yet");
        return nullptr;
      }
      const std::string shown = recorder.last_file().empty() ? "the last attempt" : recorder.last_file().string();
      return replay_guest(*last, setup, rt, renderer, "Replay", {}, false, shown);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (!setup.solution) throw ContentError(ask.scene, "", "this window shows no solutions");
    Recording solution = setup.solution(ask.scene, std::max(w, 16), std::max(h, 16));
    std::string warning;
    if (!solution.fingerprint.empty() && solution.fingerprint != scene_fingerprint(rt.content().registry(), setup.content_dir, ask.scene))
      warning = "Found on an earlier version of this level: it may not win";
    return replay_guest(std::move(solution), setup, rt, renderer, "Solution", warning, true,
                        (setup.content_dir / "solutions" / (ask.scene + ".json")).string());
  } catch (const ContentError& e) {
    rt.log().write("Replay: " + e.in_words());
    show_replay_notice(rt, ask.what == ReplayAsk::What::solution ? "There is no solution to show for this level on this screen"
                                                                             : "This replay cannot be shown (the log says why)");
    return nullptr;
  }
}

}  // namespace qv::app
