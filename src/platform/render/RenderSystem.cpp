/*
 * Draws a frame of the scene through an SDL renderer: background, world, user interface, and last
 * the veil of a scene change. World items are gathered, sorted by sorting order and converted from
 * world units to pixels with y pointing down; interface items arrive already laid out in screen
 * pixels. Nothing is drawn until set_target() supplies a renderer, and the texture caches live and
 * die with that renderer. A frame may be drawn up to three times while missing pictures are
 * fetched, so draw_frame() starts its counts and records afresh at each pass.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Camera.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/LineVisual.h"
#include "platform/render/MotionSystem.h"
#include "platform/render/PushButton.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteVisual.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPicture.h"

namespace qv {

namespace {

// Sets the world size of a picture that names none: 250 by 100 pixels become 2.5 by 1 units.
constexpr float kPixelsPerUnit = 100.0f;

// A non-finite channel counts as 1, because neither clamp nor lround gives a usable result for
// NaN. 0.5 becomes 127.5 and rounds to 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255.0f)); }
SDL_Color to_sdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

enum class WorldKind { sprite, line, particles, fed };

// Fed sprites have no component, so component is null for them and the fed index is used instead;
// the kind tells which of the two to read.
struct WorldItem {
  int order;
  WorldKind kind;
  const Component* component;
  size_t fed = 0;  // index into the fed sprites
};

}  // namespace

// What the drawing steps of one pass share. Without a camera upp stays 0, and draw_frame then
// skips the world, so to_pixels and the divisions by upp need no check of their own.
struct RenderSystem::Frame {
  const Runtime& rt;
  Vec2 screen;
  const Camera* camera = nullptr;
  float upp = 0.0f;  // world units per pixel
  float cam_rotation = 0.0f;
  // World point to SDL pixels (y down).
  SDL_FPoint to_pixels(Vec2 world) const {
    // world_to_screen measures y from the bottom and SDL from the top: on a screen 720 high, 700
    // becomes 20.
    const Vec2 s = camera->world_to_screen(world, screen);
    return {s.x, screen.y - s.y};
  }
};

// Returns the system already installed, so calling it again adds no second one. The reference is
// taken before the move and stays good, since moving a unique_ptr does not move the object it
// owns.
RenderSystem& add_drawing(Runtime& rt) {
  if (auto* render = rt.system<RenderSystem>()) return *render;
  auto made = std::make_unique<RenderSystem>();
  RenderSystem& ref = *made;
  rt.add_system(std::move(made));
  return ref;
}

void install_render_systems(Runtime& rt) {
  install_ui_systems(rt);
  add_drawing(rt);
}

RenderSystem::RenderSystem() : RenderSystem(Options{}) {}
RenderSystem::RenderSystem(Options options) : options_(std::move(options)) {}

// Destroys the textures, so the SDL renderer must still exist here, or set_target(nullptr) must
// have been called before it was destroyed.
RenderSystem::~RenderSystem() { set_target(nullptr); }

void RenderSystem::set_target(SDL_Renderer* renderer) {
  if (renderer == renderer_) return;
  // SDL textures belong to the renderer that made them, so the records, both caches and the dot go
  // before renderer_ changes.
  recorded_.clear();
  sprites_.reset();
  texts_.reset();
  if (dot_) SDL_DestroyTexture(dot_);
  dot_ = nullptr;
  renderer_ = renderer;
  // These totals are copied from the caches after each frame; the new caches begin their counts
  // again.
  stats_.sprite_rasterisations = stats_.text_rasterisations = stats_.sprite_disk_reads = 0;
  if (renderer_) {
    sprites_ = std::make_unique<SpriteCache>(renderer_, art_cache_);
    texts_ = std::make_unique<TextCache>(renderer_, options_.font_dir);
  }
}

void RenderSystem::set_art_cache(std::shared_ptr<const ArtCache> cache) {
  art_cache_ = std::move(cache);
  // The sprite cache receives the art cache at construction, so a new one is built. Without a
  // renderer the pointer is only kept, and set_target uses it later.
  if (renderer_) sprites_ = std::make_unique<SpriteCache>(renderer_, art_cache_);
}

void RenderSystem::draw(Runtime& rt) {
  if (drawing_) render(rt);
}

// How much the scene's fade colour covers the screen, from 0 (not at all) to 1 (fully). Reduced
// motion turns the fade off, and a fade out in progress takes precedence over a fade in.
float RenderSystem::scene_veil(const Runtime& rt) const {
  const auto* motion = rt.system<MotionSystem>();
  if (motion && motion->reduced_motion(rt)) return 0.0f;
  // Eased at both ends, so the change neither snaps in nor stops dead.
  const auto ease = [](double x) { return static_cast<float>(x * x * (3.0 - 2.0 * x)); };
  // A negative progress means that no fade out is running. The easing turns 0.25 into 0.15625 and
  // leaves 0, 0.5 and 1 as they are.
  if (const double out = rt.scene_fade_out_progress(); out >= 0.0) return ease(out);
  // A scene opened outright (the first one, a test's) has nothing to fade in from.
  const double in = rt.scene_fade().in;
  // Testing in > 0 first also keeps the division from dividing by zero. With a fade in of 0.4
  // seconds, an age of 0.1 gives a veil of about 0.84.
  if (in > 0.0 && rt.scene_came_by_switch() && rt.scene_age() < in) return 1.0f - ease(rt.scene_age() / in);
  return 0.0f;
}

void RenderSystem::copy(SDL_Texture* t, const SDL_FRect& dst, double angle, const SDL_FPoint* center, SDL_RendererFlip flip, SDL_Color mod) {
  // SDL keeps the colour and alpha modulation on the texture, and cached textures are shared
  // between items, so both are set before each copy; otherwise the tint of the previous user would
  // remain.
  SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t, mod.a);
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, center, flip);
  // SDL takes a null centre as the middle of the destination, and the record writes that middle
  // out.
  if (recording_) recorded_.push_back({t, dst, angle, center ? *center : SDL_FPoint{dst.w / 2, dst.h / 2}, flip, mod});
}

// The round particle used when an emitter names no sprite. It is made on first need and kept until
// the renderer changes; a failure returns null and is tried again at the next call.
SDL_Texture* RenderSystem::dot_texture() {
  if (dot_) return dot_;
  constexpr int n = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Maps pixel centres to the range -1 to 1, so the disc is symmetrical: column 0 gives
      // -0.96875 and column 31 gives 0.96875.
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);  // a soft edge over the outer third
      // The pitch is in bytes and px counts 4-byte pixels, hence the division. Every pixel is
      // white and only alpha varies, so the colour modulation in copy() gives the particle its
      // exact colour.
      px[y * (s->pitch / 4) + x] = (static_cast<uint32_t>(a * 255.0f) << 24) | 0xFFFFFFu;
    }
  dot_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
  return dot_;
}

void RenderSystem::render(const Runtime& rt) {
  if (!renderer_) return;
  // Pictures not at hand are noted on a first pass and made together on every core before the
  // frame is drawn again, so a new scene's art costs one wait, not one per picture. A picture's
  // size may uncover more wants (its drawn size), hence up to two noting passes; a frame that
  // has everything at hand is drawn once.
  for (int pass = 0;; ++pass) {
    // The third pass runs with gathering off and ends the loop whatever is still wanted, so a
    // picture that cannot be made does not hold the frame up forever.
    sprites_->set_gathering(pass < 2);
    draw_frame(rt);
    if (pass == 2 || !sprites_->has_wanted()) break;
    sprites_->fetch_wanted(rt.content(), rt.log());
  }
  sprites_->set_gathering(false);

  // Counted once per render, not per pass, and both caches receive the same frame number.
  ++stats_.frames;
  sprites_->end_frame(stats_.frames);
  texts_->end_frame(stats_.frames);
  stats_.sprite_rasterisations = sprites_->rasterisations();
  stats_.text_rasterisations = texts_->rasterisations();
  stats_.sprite_disk_reads = sprites_->disk_hits();
}

void RenderSystem::draw_frame(const Runtime& rt) {
  recorded_.clear();
  // Reset here and not in render(), because each pass draws everything again; otherwise a frame
  // drawn twice would count its sprites twice.
  stats_.sprites = stats_.texts = stats_.particles = stats_.lines = 0;
  Frame f{rt, rt.screen_size()};
  f.camera = Camera::main_camera(rt);
  Color bg{0, 0, 0, 1};
  if (f.camera) {
    bg = f.camera->background;
    f.upp = f.camera->units_per_pixel(f.screen);
    f.cam_rotation = f.camera->object().rotation();
  }
  // An overlay leaves what is already on the target in place. Otherwise the clear uses full alpha,
  // whatever alpha the camera's background has.
  if (!overlay_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color c = to_sdl(bg);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  if (f.camera && f.upp > 0.0f) {
    // Re-arms the warning, so a camera that is lost again later is logged once more.
    warned_no_camera_ = false;
    draw_world(rt, f);
  } else if (!warned_no_camera_ && !overlay_) {
    warned_no_camera_ = true;
    rt.log().write("Render: no main camera in the scene; only the user interface is drawn");
  }
  draw_ui(rt, f);
  // Drawn after the interface so that it covers that too. The veil scales the fade colour's own
  // alpha: 0.8 at a veil of 0.5 gives 0.4.
  if (const float veil = scene_veil(rt); veil > 0.0f) {
    Color c = rt.scene_fade().color;
    c.a *= veil;
    const SDL_Color sc = to_sdl(c);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    const SDL_FRect all{0, 0, f.screen.x, f.screen.y};
    SDL_RenderFillRectF(renderer_, &all);
  }
}

void RenderSystem::draw_world(const Runtime& rt, Frame& f) {
  std::vector<WorldItem> items;
  auto take = [&](auto list, WorldKind kind) {
    for (const auto* c : list)
      if (!c->object().removal_pending()) items.push_back({c->sorting_order, kind, c});
  };
  take(rt.components<SpriteVisual>(), WorldKind::sprite);
  take(rt.components<LineVisual>(), WorldKind::line);
  take(rt.components<BurstEmitter>(), WorldKind::particles);
  // Equal sorting orders draw in scene order, whatever their kind.
  std::sort(items.begin(), items.end(), [&](const WorldItem& a, const WorldItem& b) {
    return a.order != b.order ? a.order < b.order : rt.before_in_scene(*a.component, *b.component);
  });
  for (const auto* c : rt.components<UiPicture>()) check_in_layer(rt, c->object(), *c);
  for (const auto* c : rt.components<TextLabel>()) check_in_layer(rt, c->object(), *c);
  // The items below hold indices into fed_, so it is refilled before they are made and must not
  // change until the loop that draws them has ended.
  fed_.clear();
  size_t systems = 0;
  rt.for_each_system([&systems](const EngineSystem&) { ++systems; });
  // The dynamic_cast over all systems runs only when their number has changed; in other frames the
  // list of sources is reused.
  if (systems != systems_seen_) {
    systems_seen_ = systems;
    sources_.clear();
    rt.for_each_system([this](const EngineSystem& s) {
      if (auto* source = dynamic_cast<const SpriteSource*>(&s)) sources_.push_back(source);
    });
  }
  for (const SpriteSource* source : sources_) source->feed_sprites(rt, fed_);
  // Fed sprites after the scene's own at the same order, in the order they were fed.
  std::vector<WorldItem> fed;
  for (size_t i = 0; i < fed_.size(); ++i) fed.push_back({fed_[i].sorting_order, WorldKind::fed, nullptr, i});
  std::stable_sort(fed.begin(), fed.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
  std::vector<WorldItem> merged;
  merged.reserve(items.size() + fed.size());
  // For equal orders std::merge takes from the first range first, which puts the scene's own items
  // below the fed ones. Scene orders 0 and 5 with fed orders 0 and 3 give scene 0, fed 0, fed 3,
  // scene 5.
  std::merge(items.begin(), items.end(), fed.begin(), fed.end(), std::back_inserter(merged),
             [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
  items.swap(merged);

  DebugLog& log = rt.log();
  const ContentLibrary& content = rt.content();
  const float W = f.screen.x, H = f.screen.y;
  auto visible = [&](SDL_FPoint p, float radius) { return p.x + radius >= 0 && p.x - radius <= W && p.y + radius >= 0 && p.y - radius <= H; };


  for (const WorldItem& it : items) {
    switch (it.kind) {
      case WorldKind::sprite: {
        const auto& sv = static_cast<const SpriteVisual&>(*it.component);
        // Written as a negated comparison so that a NaN alpha is skipped as well.
        if (sv.sprite.empty() || !(sv.color.a > 0.0f)) break;
        const auto natural = sprites_->natural_size(content, sv.sprite.path, log);
        if (!natural) break;
        Vec2 size = sv.size;
        if (!finite(size) || size.x < 0 || size.y < 0) size = {};
        // With both sides 0 the natural size is used; with one side 0 that side follows the
        // picture's proportions. A size of (2, 0) for a 400 by 200 picture becomes (2, 1).
        if (size.x == 0 && size.y == 0) size = *natural / kPixelsPerUnit;
        else if (size.x == 0) size.x = size.y * natural->x / natural->y;
        else if (size.y == 0) size.y = size.x * natural->y / natural->x;
        const SceneObject& o = sv.object();
        const Vec2 ls = o.lossy_scale();
        if (!finite(ls)) break;
        const Vec2 pivot{std::isfinite(sv.pivot.x) ? sv.pivot.x : 0.5f, std::isfinite(sv.pivot.y) ? sv.pivot.y : 0.5f};
        // draw_picture works with absolute sizes, so the sign of the scale is passed on as a flip.
        // A negative scale on a flipped sprite cancels the flip.
        if (draw_picture(rt, f, sv.sprite.path, o.position(), o.rotation(), {size.x * ls.x, size.y * ls.y}, pivot,
                         sv.flip_x != (ls.x < 0), sv.flip_y != (ls.y < 0), sv.color))
          ++stats_.sprites;
        break;
      }
      case WorldKind::fed: {
        const FedSprite& fs = fed_[it.fed];
        if (!(fs.color.a > 0.0f) || !finite(fs.position) || !finite(fs.size)) break;
        // Fed sizes lose their sign; only the flip flags mirror a fed sprite.
        if (draw_picture(rt, f, fs.path, fs.position, fs.rotation, {std::fabs(fs.size.x), std::fabs(fs.size.y)}, {0.5f, 0.5f},
                         fs.flip_x, fs.flip_y, fs.color))
          ++stats_.sprites;
        break;
      }
      case WorldKind::line: {
        const auto& l = static_cast<const LineVisual&>(*it.component);
        if (l.points.size() < 2 || !(l.width > 0.0f) || !std::isfinite(l.width)) break;
        const bool outlined = std::isfinite(l.outline_width) && l.outline_width > 0.0f && l.outline_color.a > 0.0f;
        if (outlined) {
          // The outline's alpha follows the line's, so a line that fades out fades its outline too.
          const float base = l.color.a > 0.0f ? l.color.a : 1.0f;
          Color from = l.outline_color, to = l.outline_color;
          from.a *= std::clamp(l.color.a / base, 0.0f, 1.0f);
          to.a *= std::clamp(l.end_color.a / base, 0.0f, 1.0f);
          // The outline is a wider stroke laid down first, and the line then covers its middle: a
          // width of 0.1 with an outline of 0.02 is stroked at 0.14.
          stroke_line(f, l, l.width + 2.0f * l.outline_width, from, to);
        }
        stroke_line(f, l, l.width, l.color, l.end_color);
        break;
      }
      case WorldKind::particles: {
        const auto& e = static_cast<const BurstEmitter&>(*it.component);
        if (e.particles().empty()) break;
        SDL_Texture* tex = nullptr;
        float aspect = 1.0f;
        if (!e.sprite.empty()) {
          if (const auto natural = sprites_->natural_size(content, e.sprite.path, log)) {
            aspect = natural->y / natural->x;
            // One texture at the starting size serves all of the emitter's particles; each copy
            // stretches it to the particle's present size, which saves a rasterisation for every
            // size.
            const float px = e.size_start / f.upp;
            if (const SpriteTexture* t = sprites_->get(content, e.sprite.path, px, px * aspect, log)) tex = t->texture;
          }
        } else {
          tex = dot_texture();
        }
        if (!tex) break;
        for (const Particle& p : e.particles()) {
          const float w = e.size_at(p) / f.upp;
          // Drops particles under half a pixel wide, and those whose size is NaN.
          if (!(w >= 0.5f)) continue;
          const SDL_FPoint c = f.to_pixels(p.position);
          if (!visible(c, w * 2)) continue;
          const SDL_FRect dst{c.x - w / 2, c.y - w * aspect / 2, w, w * aspect};
          copy(tex, dst, -p.angle, nullptr, SDL_FLIP_NONE, to_sdl(e.color_at(p)));
          ++stats_.particles;
        }
        break;
      }
    }
  }
}

// Builds the line as one mesh, with a quad of four vertices for each piece between two points. The
// colour blends by point number, not by distance: with three points the middle one gets the
// halfway colour wherever it lies.
void RenderSystem::stroke_line(Frame& f, const LineVisual& l, float width, Color from, Color to) {
  // Converts world units to pixels and keeps at least half a pixel on each side, so a thin line
  // does not vanish when the camera is far out.
  const float half = std::max(width / f.upp * 0.5f, 0.5f);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  const size_t n = l.points.size();
  v.reserve((n - 1) * 4);
  idx.reserve((n - 1) * 6);
  auto lerp = [](Color a, Color b, float t) { return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; };
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec2 wa = l.world_space ? l.points[i] : l.object().transform_point(l.points[i]);
    const Vec2 wb = l.world_space ? l.points[i + 1] : l.object().transform_point(l.points[i + 1]);
    // A non-finite point drops the pieces on both sides of it; the others keep their place and
    // colour.
    if (!finite(wa) || !finite(wb)) continue;
    const SDL_FPoint a = f.to_pixels(wa), b = f.to_pixels(wb);
    const Vec2 d = Vec2{b.x - a.x, b.y - a.y}.normalized();
    // Two points on the same pixel position give no direction to build a width from.
    if (d.x == 0 && d.y == 0) continue;
    const Vec2 nrm{-d.y * half, d.x * half};
    // Extending each piece by half the width closes the gaps at the bends.
    const Vec2 ext = d * half;
    const SDL_Color ca = to_sdl(lerp(from, to, static_cast<float>(i) / static_cast<float>(n - 1)));
    const SDL_Color cb = to_sdl(lerp(from, to, static_cast<float>(i + 1) / static_cast<float>(n - 1)));
    const int base = static_cast<int>(v.size());
    // Only ends that meet another piece are extended, so the line still starts and stops exactly
    // at its first and last points.
    const float ax = a.x - (i > 0 ? ext.x : 0), ay = a.y - (i > 0 ? ext.y : 0);
    const float bx = b.x + (i + 2 < n ? ext.x : 0), by = b.y + (i + 2 < n ? ext.y : 0);
    v.push_back({{ax + nrm.x, ay + nrm.y}, ca, {0, 0}});
    v.push_back({{ax - nrm.x, ay - nrm.y}, ca, {0, 0}});
    v.push_back({{bx - nrm.x, by - nrm.y}, cb, {0, 0}});
    v.push_back({{bx + nrm.x, by + nrm.y}, cb, {0, 0}});
    // Two triangles share the diagonal from corner 0 to corner 2. The base comes from the vertex
    // count and not from i, because skipped pieces add no vertices.
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  if (!v.empty()) {
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    ++stats_.lines;
  }
}

void RenderSystem::check_in_layer(const Runtime& rt, const SceneObject& o, const Component& c) {
  // Each object is looked at once by its id, which keeps the walk up the parents out of later
  // frames and the message from repeating. The UiLayer may sit on the object itself or on any
  // ancestor.
  if (!checked_ui_.insert(o.id()).second) return;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->get_component<UiLayer>()) return;
  rt.log().write("Render: " + std::string(dynamic_cast<const TextLabel*>(&c) ? "TextLabel" : "UiPicture") + " on " + o.path() +
                 " is not under a UiLayer, so it is not drawn");
}

bool RenderSystem::draw_picture(const Runtime& rt, Frame& f, const std::string& path, Vec2 world, float rotation, Vec2 world_size,
                                Vec2 pivot, bool fx, bool fy, Color color) {
  const float w = std::fabs(world_size.x) / f.upp, h = std::fabs(world_size.y) / f.upp;
  // Refuses pictures too small to see or too large to rasterise sensibly. The negated comparisons
  // also catch NaN, and the upper bounds catch infinity.
  if (!(w >= 0.5f) || !(h >= 0.5f) || w > 1e6f || h > 1e6f || !std::isfinite(rotation)) return false;
  const SDL_FPoint p = f.to_pixels(world);
  // Off the screen whatever the angle and pivot: nothing to rasterise or copy.
  const float reach = w + h;
  // With the pivot inside the picture, no corner is farther from p than the diagonal, which never
  // exceeds w + h: for 30 by 40 that is 50 against a reach of 70.
  if (p.x + reach < 0 || p.x - reach > f.screen.x || p.y + reach < 0 || p.y - reach > f.screen.y) return false;
  const SpriteTexture* tex = sprites_->get(rt.content(), path, w, h, rt.log());
  if (!tex) return false;
  // The pivot counts up from the bottom while SDL counts down from the top, and a flip mirrors the
  // image inside dst, so the pivot is mirrored with it. At 80 by 40 pixels a pivot of (0.25, 0)
  // gives the centre (20, 40), or (60, 40) when flipped in x. Subtracting it from p below keeps
  // the pivot on the world position.
  const SDL_FPoint center{(fx ? 1 - pivot.x : pivot.x) * w, (fy ? pivot.y : 1 - pivot.y) * h};
  const SDL_FRect dst{p.x - center.x, p.y - center.y, w, h};
  const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
  // SDL turns clockwise for positive angles, so the sign is reversed to make positive rotation
  // counter-clockwise; the camera's own rotation is taken off first.
  copy(tex->texture, dst, -(rotation - f.cam_rotation), &center, static_cast<SDL_RendererFlip>(flip), to_sdl(color));
  return true;
}

// Draws the items in the order the layout gives them, so later ones cover earlier ones. Within an
// item the text goes over the picture.
void RenderSystem::draw_ui(const Runtime& rt, Frame& f) {
  const auto& items = UiLayout::current(rt);
  DebugLog& log = rt.log();
  const ContentLibrary& content = rt.content();
  const float H = f.screen.y;
  for (const UiItem& it : items) {
    const float w = it.rect.width(), h = it.rect.height();
    if (!(w > 0.0f) || !(h > 0.0f)) continue;
    // Layout rectangles have y pointing up, so the top edge is y1: on a screen 720 high, y0 600
    // and y1 700 become a rectangle at 20 that is 100 high.
    const SDL_FRect rect{it.rect.x0, H - it.rect.y1, w, h};
    if (it.backdrop) {
      const SDL_Color c = to_sdl(*it.backdrop);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &rect);
      ++stats_.sprites;
      continue;
    }
    if (it.picture) {
      const UiPicture& pic = *it.picture;
      Color color = pic.color;
      const SpriteRef* sprite = &pic.sprite;
      if (it.button) {
        // The look's colour multiplies the picture's own, channel by channel: a red of 0.5 under a
        // pressed 0.78 gives 0.39. The alpha is multiplied too, so a look can hide the picture
        // entirely.
        color = times(color, it.button->look_color());
        if (const SpriteRef* s = it.button->look_sprite()) sprite = s;
      }
      if (color.a > 0.0f) {
        // A picture without a sprite is a plain rectangle of its colour.
        if (sprite->empty()) {
          const SDL_Color c = to_sdl(color);
          SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
          SDL_RenderFillRectF(renderer_, &rect);
          ++stats_.sprites;
        } else if (const auto natural = sprites_->natural_size(content, sprite->path, log)) {
          SDL_FRect dst = rect;
          if (pic.preserve_aspect) {
            // The smaller ratio makes the whole picture fit. A 50 by 50 picture in a 200 by 100
            // rectangle gets k = 2, is drawn at 100 by 100, and is moved 50 to the right to sit in
            // the middle.
            const float k = std::min(w / natural->x, h / natural->y);
            dst.w = natural->x * k;
            dst.h = natural->y * k;
            dst.x = rect.x + (w - dst.w) / 2;
            dst.y = rect.y + (h - dst.h) / 2;
          }
          if (const SpriteTexture* t = sprites_->get(content, sprite->path, dst.w, dst.h, log)) {
            copy(t->texture, dst, 0.0, nullptr, SDL_FLIP_NONE, to_sdl(color));
            ++stats_.sprites;
          }
        }
      }
    }
    // The product is checked for being finite because clamp and lround below cannot handle NaN.
    if (it.text && !it.text->text.empty() && it.text->color.a > 0.0f && std::isfinite(it.text->font_size * it.scale.y)) {
      const TextLabel& label = *it.text;
      TextRequest req;
      req.text = &label.text;
      // The interface scale goes into the font size, so the text is rasterised at its final size
      // and copied without stretching.
      req.pixel_size = static_cast<int>(std::lround(std::clamp(label.font_size * it.scale.y, 1.0f, static_cast<float>(TextCache::kMaxPixelSize))));
      req.color = label.color;
      req.bold = label.bold;
      req.wrap_width = label.wrap ? static_cast<int>(std::lround(w)) : 0;
      req.align = label.align == TextAlign::left ? 0 : label.align == TextAlign::right ? 2 : 1;
      if (const TextTexture* t = texts_->get(req, log)) {
        const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
        // Centred unless an alignment below says otherwise. Text larger than its rectangle sticks
        // out evenly: 120 wide in 100 starts 10 to the left.
        float x = rect.x + (w - tw) / 2, y = rect.y + (h - th) / 2;
        if (label.align == TextAlign::left) x = rect.x;
        else if (label.align == TextAlign::right) x = rect.x + w - tw;
        if (label.vertical_align == TextVerticalAlign::top) y = rect.y;
        else if (label.vertical_align == TextVerticalAlign::bottom) y = rect.y + h - th;
        // Whole pixel positions keep the texture's pixels on the screen's pixels, so the letters
        // stay sharp.
        const SDL_FRect dst{std::round(x), std::round(y), tw, th};
        // The label's colour was already given in the request, so the copy uses white, which
        // leaves it unchanged, and applies only the alpha.
        copy(t->texture, dst, 0.0, nullptr, SDL_FLIP_NONE, SDL_Color{255, 255, 255, channel(label.color.a)});
        ++stats_.texts;
      }
    }
  }
  // The keyboard and pad focus: a ring over everything, so no child of the button hides it.
  for (const UiItem& it : items)
    if (it.button && it.button->focused()) draw_focus_ring(it.rect, H);
}

void RenderSystem::draw_focus_ring(const ScreenRect& r, float screen_height) {
  // A light band inside a dark one reads on light and dark buttons alike; both grow with the
  // button so the ring stays visible on a large screen.
  const float t = std::clamp(std::min(r.width(), r.height()) * 0.06f, 3.0f, 10.0f);
  // Draws a hollow frame whose outer edge lies out pixels beyond the button and whose sides are t
  // thick. The y values are flipped for SDL, so the button's top edge y1 becomes the smaller one.
  const auto band = [&](float out, SDL_Color c) {
    const float x0 = r.x0 - out, x1 = r.x1 + out, y0 = screen_height - r.y1 - out, y1 = screen_height - r.y0 + out;
    const SDL_FRect sides[4] = {{x0, y0, x1 - x0, t}, {x0, y1 - t, x1 - x0, t}, {x0, y0, t, y1 - y0}, {x1 - t, y0, t, y1 - y0}};
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(renderer_, sides, 4);
  };
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // The dark band spans from 2t to t outside the button and the light one from t to its edge, so
  // neither covers the button. For a shorter side of 100 pixels t is 6, and the ring reaches 12
  // pixels out.
  band(2.0f * t, SDL_Color{43, 35, 64, 230});
  band(t, SDL_Color{255, 214, 64, 255});
}

}  // namespace qv
