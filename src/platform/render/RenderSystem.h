#pragma once
// Draws the loaded scenes into an SDL renderer in the drawing phase: the world through the main
// camera (sprites, lines and particles by sorting order, then scene order), then every UiLayer
// on top. It never opens a window: the window, the screenshot tool and tests hand it a renderer
// (a window's, or a software renderer on a surface for exact pixels without a display). With no
// renderer it draws nothing, so the headless runner pays nothing for it.
//
// draw() only reads the scene; the pictures of sprites and text are cached between frames.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec2.h"
#include "platform/render/SpriteFeed.h"

namespace qv {

class ArtCache;
class Component;
class LineVisual;
class SceneObject;
class SpriteCache;
struct ScreenRect;
class TextCache;

struct RenderStats {
  uint64_t frames = 0;
  uint64_t sprites = 0;    // drawn in the last frame, world and UI pictures
  uint64_t texts = 0;      // labels drawn in the last frame
  uint64_t particles = 0;
  uint64_t lines = 0;
  uint64_t sprite_rasterisations = 0;  // since the renderer was set
  uint64_t text_rasterisations = 0;
  uint64_t sprite_disk_reads = 0;  // sizes and rasters found in the art cache, since then
};

// One textured copy as handed to SDL, kept when recording (the benchmark replays them).
struct DrawCall {
  SDL_Texture* texture = nullptr;
  SDL_FRect dst{};
  double angle = 0.0;
  SDL_FPoint center{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color mod{255, 255, 255, 255};
};

class RenderSystem;

// Adds a RenderSystem (with no target) unless the runtime has one: what the window, the
// screenshot tool and drawing tests call. Headless runs never carry one.
RenderSystem& add_drawing(Runtime& rt);

class RenderSystem final : public EngineSystem {
 public:
  struct Options {
    std::filesystem::path font_dir = "/usr/share/fonts/truetype/dejavu";
  };
  RenderSystem();
  explicit RenderSystem(Options options);
  ~RenderSystem() override;

  // The renderer to draw into, not owned; null stops drawing. Changing it drops the cached
  // textures of the old one, so call it before destroying a renderer.
  void set_target(SDL_Renderer* renderer);
  // Draws over what is already on the target (a panel over another runtime's picture): no
  // clearing to the camera's background, and no camera expected.
  void set_overlay(bool overlay) { overlay_ = overlay; }
  // Frames run without a picture (a replay skipping to its end); the target and its textures stay.
  void set_drawing(bool on) { drawing_ = on; }
  SDL_Renderer* target() const { return renderer_; }
  // Where rasterised art is kept between runs (the window passes the player's cache folder);
  // none by default. Set it before the first frame: it drops the pictures at hand.
  void set_art_cache(std::shared_ptr<const ArtCache> cache);

  void draw(Runtime& rt) override;
  // Draws one frame of the scene as it is now into the target (cleared first) at the runtime's
  // screen size. Does nothing without a target.
  void render(const Runtime& rt);

  // Scene changes pass through a veil over everything, as the runtime's scene fade says
  // (Runtime::set_scene_fade): it thickens while a switch waits out its fade-out and thins over
  // the fade-in of a scene that replaced another. Reduced motion (MotionSystem) makes both a
  // plain cut. How much of the veil covers the screen now, 0 to 1:
  float scene_veil(const Runtime& rt) const;

  const RenderStats& stats() const { return stats_; }
  void set_recording(bool on) { recording_ = on; }
  const std::vector<DrawCall>& recorded() const { return recorded_; }

 private:
  struct Frame;
  void draw_frame(const Runtime& rt);
  void draw_world(const Runtime& rt, Frame& f);
  void draw_ui(const Runtime& rt, Frame& f);
  void draw_focus_ring(const ScreenRect& r, float screen_height);
  void copy(SDL_Texture* t, const SDL_FRect& dst, double angle, const SDL_FPoint* center, SDL_RendererFlip flip, SDL_Color mod);
  SDL_Texture* dot_texture();
  // One stroke of the line's points at this width (world units), blending from one colour to the
  // other along it.
  void stroke_line(Frame& f, const LineVisual& l, float width, Color from, Color to);
  // Logs, once per object, a picture or label that no UiLayer will ever draw.
  void check_in_layer(const Runtime& rt, const SceneObject& o, const Component& c);
  // Draws a picture with its `pivot` (0..1 from its bottom-left) on the world point.
  bool draw_picture(const Runtime& rt, Frame& f, const std::string& path, Vec2 world, float rotation, Vec2 world_size,
                    Vec2 pivot, bool flip_x, bool flip_y, Color color);

  Options options_;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<const ArtCache> art_cache_;
  std::unique_ptr<SpriteCache> sprites_;
  std::unique_ptr<TextCache> texts_;
  SDL_Texture* dot_ = nullptr;
  RenderStats stats_;
  bool recording_ = false;
  std::vector<DrawCall> recorded_;
  bool warned_no_camera_ = false;
  // The systems that feed sprites, found again when the number of systems changes.
  std::vector<const SpriteSource*> sources_;
  size_t systems_seen_ = 0;
  bool overlay_ = false;
  bool drawing_ = true;
  std::vector<FedSprite> fed_;
  std::unordered_set<uint64_t> checked_ui_;  // object ids
};

}  // namespace qv
