/*
 * Draws pictures of solved levels. The solution's events are played again in a fresh run: one
 * frame is captured just before the first shot, then the arrows are followed frame by frame and
 * their positions collected per shot. The flights are painted over a copy of that frame, and a
 * strip below it shows how each sampled aim turned out. A second function scales finished pictures
 * into one sheet. Both return false with the error text set when they fail, and free their own SDL
 * surfaces.
 */
#include "app/SolvePlot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Camera.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"

namespace qv::solver {

namespace {

struct Rgb {
  Uint8 r, g, b;
};

// One colour per shot, bright enough to read over the art.
constexpr Rgb kShotColours[] = {{255, 70, 70}, {60, 160, 255}, {255, 210, 40}, {190, 90, 255}, {40, 220, 140}};

// The outcome letters come from the solver's strip samples; a letter not listed is drawn grey, so
// a new one shows up without breaking the picture.
Rgb outcome_colour(char o) {
  switch (o) {
    case 'w': return {40, 200, 80};
    case 'p': return {240, 170, 40};
    case 'l': return {200, 50, 50};
    case 'x': return {20, 20, 20};
    default: return {130, 130, 130};
  }
}

// A point of a flight, in screen pixels from the top-left.
struct Mark {
  SDL_FPoint at;
  // How the flight got to this point. A bounce is marked with a ring; a portal point gets a filled
  // square and no line from the point before it.
  enum class Kind { path, bounce, portal } kind;
};

// Draws parallel thin lines half a pixel apart along the normal, so slanted lines have no gaps:
// width 4 takes nine lines, at offsets -2 to 2. Points that nearly coincide are skipped, since the
// normal would divide by their distance.
void thick_line(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::hypot(dx, dy);
  if (len < 1e-3f) return;
  const float nx = -dy / len, ny = dx / len;
  for (float o = -width / 2; o <= width / 2; o += 0.5f) SDL_RenderDrawLineF(r, a.x + nx * o, a.y + ny * o, b.x + nx * o, b.y + ny * o);
}

// Concentric circles half a pixel apart, each made of 32 straight pieces that end where they
// began.
void ring(SDL_Renderer* r, SDL_FPoint c, float radius, float width) {
  for (float rr = radius - width / 2; rr <= radius + width / 2; rr += 0.5f) {
    SDL_FPoint prev{c.x + rr, c.y};
    for (int i = 1; i <= 32; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / 32.0f;
      const SDL_FPoint p{c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
      SDL_RenderDrawLineF(r, prev.x, prev.y, p.x, p.y);
      prev = p;
    }
  }
}

}  // namespace

bool draw_plot(const RunSetup& base, const ScreenSolve& solve, const std::string& png, std::string& error) {
  RunSetup setup = base;
  setup.screen = solve.screen;
  // Drawing is added through this hook because a headless run has none of its own, and the
  // RenderSystem looked up below is needed for the capture.
  setup.before_scene = [](Runtime& r) { add_drawing(r); };
  LevelRun run(setup);
  Runtime& rt = run.runtime();
  auto* render = rt.system<RenderSystem>();
  if (!render) {
    error = "no renderer for the picture";
    return false;
  }
  FrameCapture capture(rt, *render);
  if (!capture.ok()) {
    error = capture.error();
    return false;
  }
  const double first_press = solve.shots.empty() ? 0.0 : solve.shots.front().press;
  // All events are handed over before the first step. The loop below then stops within one frame
  // before the first press, so the aiming has not begun in the picture.
  run.add_events(solve.events);
  // The level as the player sees it when the first shot is made.
  if (!solve.shots.empty()) {
    while (run.time() + setup.frame_dt < first_press) run.step();
  } else {
    // Without shots there is no press to stop at, so the level is shown as soon as it can be
    // played.
    run.run_until_playable();
  }
  capture.capture();
  // Frames drawn from here on land on the capture's surface too: keep this one.
  SDL_Surface* surface = SDL_DuplicateSurface(capture.surface());
  if (!surface) {
    error = SDL_GetError();
    return false;
  }

  // Every arrow's positions, frame by frame, with the shot it belongs to.
  const Vec2 screen = rt.screen_size();
  std::vector<std::vector<Mark>> flights(solve.shots.size());
  std::map<uint64_t, std::pair<size_t, Vec2>> last_seen;  // object id: shot, last velocity
  // Follows the arrows until 8 seconds after the last release: releases at 2.5 and 4.0 give 12.0.
  // A verdict ends the loop sooner.
  double end = first_press;
  for (const SolvedShot& s : solve.shots) end = std::max(end, s.release);
  end += 8.0;
  while (!solve.shots.empty() && run.time() < end) {
    run.step();
    // Becomes the latest shot released by now; the small margin keeps a rounding error in the time
    // from putting the release one frame late.
    size_t shot = 0;
    for (size_t i = 0; i < solve.shots.size(); ++i)
      if (run.time() >= solve.shots[i].release - 1e-9) shot = i;
    const Camera* cam = Camera::main_camera(rt);
    if (!cam) break;
    for (SceneObject* arrow : rt.find_all_with_tag("ARROWS")) {
      const Vec2 s = cam->world_to_screen(arrow->position(), screen);
      // world_to_screen counts y upwards from the bottom, SDL downwards from the top: on a screen
      // 1080 high, 200 becomes 880.
      const SDL_FPoint at{s.x, screen.y - s.y};
      Vec2 v;
      if (const auto* body = arrow->get_component<PhysicsBody>()) v = body->velocity();
      auto seen = last_seen.find(arrow->id());
      if (seen == last_seen.end()) {
        // A new arrow: the shot's own, or one a portal sent on.
        const bool from_portal = !flights[shot].empty();
        // The shot's first arrow finds its flight empty and starts a path; a further new arrow for
        // the same shot is taken to have come out of a portal.
        flights[shot].push_back({at, from_portal ? Mark::Kind::portal : Mark::Kind::path});
        last_seen[arrow->id()] = {shot, v};
        continue;
      }
      const Vec2 before = seen->second.second;
      // The angle between the last two velocities, from their cross and dot products. From (10, 0)
      // to (0, 10) it is 1.57 and counts as a bounce; gravity bending (10, 0) to (10, -0.2) gives
      // about 0.02 and does not. A velocity near zero has no direction, so it counts as no turn.
      const float turn = before.sqr_length() > 1e-6f && v.sqr_length() > 1e-6f
                             ? std::fabs(std::atan2(before.x * v.y - before.y * v.x, before.x * v.x + before.y * v.y))
                             : 0.0f;
      // Goes to the shot noted when the arrow was first seen, so one still flying when the next is
      // released stays in its own flight.
      flights[seen->second.first].push_back({at, turn > 0.35f ? Mark::Kind::bounce : Mark::Kind::path});
      seen->second.second = v;
    }
    // Tested after the positions are taken, so the frame that decides the level is part of the
    // flight.
    if (run.state().verdict != Verdict::none) break;
  }

  // A twentieth of the picture but at least 24 pixels: 54 for a height of 1080, 24 for 400.
  const int strip_h = std::max(24, surface->h / 20);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h + strip_h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) {
    error = SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  SDL_BlitSurface(surface, nullptr, canvas, nullptr);
  // The height is kept because the surface is freed on the next line.
  const int level_h = surface->h;
  SDL_FreeSurface(surface);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(canvas);
  if (!r) {
    error = SDL_GetError();
    SDL_FreeSurface(canvas);
    return false;
  }
  const float width = std::max(2.0f, static_cast<float>(level_h) / 300.0f);
  for (size_t i = 0; i < flights.size(); ++i) {
    // Colours repeat when there are more shots than entries in the table.
    const Rgb c = kShotColours[i % std::size(kShotColours)];
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    const auto& f = flights[i];
    for (size_t k = 1; k < f.size(); ++k)
      if (f[k].kind != Mark::Kind::portal) thick_line(r, f[k - 1].at, f[k].at, width);
    for (const Mark& m : f) {
      if (m.kind == Mark::Kind::bounce) ring(r, m.at, width * 3.0f, width * 0.75f);
      if (m.kind == Mark::Kind::portal) {
        const SDL_FRect box{m.at.x - width * 3, m.at.y - width * 3, width * 6, width * 6};
        SDL_RenderFillRectF(r, &box);
      }
    }
  }
  // The strip: the bow's reach from its lowest aim (left) to its highest (right).
  const float top = static_cast<float>(level_h);
  SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
  const SDL_FRect back{0, top, static_cast<float>(canvas->w), static_cast<float>(strip_h)};
  SDL_RenderFillRectF(r, &back);
  const double lo = solve.range.low, hi = solve.range.high;
  // Maps an aim to a column. With a range of -30 to 60 and a canvas 1921 wide, aim 0 lands at 30 /
  // 90 * 1920 = 640. The lower bound on the divisor covers a range of no width.
  auto x_of = [&](double aim) { return static_cast<float>((aim - lo) / std::max(1e-6, hi - lo) * (canvas->w - 1)); };
  for (size_t i = 0; i < solve.strip.size(); ++i) {
    // Each cell reaches halfway to its neighbours, the outer ones to the ends of the range: for
    // aims 10, 12 and 14 the middle cell covers 11 to 13.
    const double a0 = i == 0 ? lo : (solve.strip[i - 1].aim + solve.strip[i].aim) / 2;
    const double a1 = i + 1 == solve.strip.size() ? hi : (solve.strip[i].aim + solve.strip[i + 1].aim) / 2;
    const Rgb c = outcome_colour(solve.strip[i].outcome);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    const SDL_FRect cell{x_of(a0), top + 3, std::max(1.0f, x_of(a1) - x_of(a0)), static_cast<float>(strip_h - 6)};
    SDL_RenderFillRectF(r, &cell);
  }
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  // Starts at the first multiple of ten inside the range, so -27 starts at -20. The tick at zero
  // crosses the whole strip.
  for (int deg = static_cast<int>(std::ceil(lo / 10.0)) * 10; deg <= hi; deg += 10) {
    const float x = x_of(deg);
    SDL_RenderDrawLineF(r, x, top, x, top + (deg == 0 ? strip_h : strip_h / 4.0f));
  }
  if (!solve.shots.empty()) {
    const float x = x_of(solve.shots.front().aim);
    const SDL_FRect mark{x - width, top, width * 2, static_cast<float>(strip_h)};
    SDL_RenderFillRectF(r, &mark);
  }
  // Queued drawing reaches the canvas here, so this must come before saving; the renderer also has
  // to go before the canvas it draws on.
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  const bool saved = IMG_SavePNG(canvas, png.c_str()) == 0;
  if (!saved) error = "cannot write " + png + ": " + IMG_GetError();
  SDL_FreeSurface(canvas);
  return saved;
}

bool draw_contact_sheet(const std::vector<std::string>& pictures, const std::string& png, int tile_width, std::string& error) {
  if (pictures.empty()) {
    error = "no pictures for the contact sheet";
    return false;
  }
  std::vector<SDL_Surface*> tiles;
  int tile_h = 0;
  for (const std::string& p : pictures) {
    SDL_Surface* s = IMG_Load(p.c_str());
    if (!s) continue;
    // The row height is that of the tallest picture once scaled: 1920 by 1134 at tile width 480
    // gives 283. Pictures that do not load are left out.
    tile_h = std::max(tile_h, s->h * tile_width / std::max(1, s->w));
    tiles.push_back(s);
  }
  const int columns = 4;
  // Rounds up, so five tiles take two rows.
  const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  const int gap = 8;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, columns * (tile_width + gap) + gap, rows * (tile_h + gap) + gap, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = sheet != nullptr;
  if (ok) {
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 20, 20, 20));
    for (size_t i = 0; i < tiles.size(); ++i) {
      SDL_Surface* t = SDL_ConvertSurfaceFormat(tiles[i], SDL_PIXELFORMAT_ARGB8888, 0);
      if (!t) continue;
      // Tiles fill the rows from the left: with width 480, tile 5 is in column 1 of row 1 and
      // starts at x = 8 + 488 = 496.
      SDL_Rect to{gap + static_cast<int>(i % columns) * (tile_width + gap), gap + static_cast<int>(i / columns) * (tile_h + gap), tile_width,
                  t->h * tile_width / std::max(1, t->w)};
      SDL_BlitScaled(t, nullptr, sheet, &to);
      SDL_FreeSurface(t);
    }
    ok = IMG_SavePNG(sheet, png.c_str()) == 0;
    if (!ok) error = "cannot write " + png + ": " + IMG_GetError();
    SDL_FreeSurface(sheet);
  } else {
    error = SDL_GetError();
  }
  for (SDL_Surface* t : tiles) SDL_FreeSurface(t);
  return ok;
}

}  // namespace qv::solver
