#include "solver/AimRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/skeleton/SkeletonActor.h"
#include "shooting/HeroTargetController.h"
#include "shooting/rotateArm.h"
#include "solver/LevelRun.h"

namespace qv::solver {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRegionMargin = 0.5;   // aim-region units kept clear of its edges
constexpr double kScreenMargin = 0.03;  // of the screen's size, kept clear of its edges
constexpr double kNearest = 0.6;        // world units: closer to the pivot the aim is too touchy

Vec2 dir(double degrees) {
  const double r = degrees * kPi / 180.0;
  return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

float round4(float v) { return static_cast<float>(std::round(static_cast<double>(v) * 10000.0) / 10000.0); }

// A half-plane n·p <= c.
struct Edge {
  double nx, ny, c;
};

// Clips the ray p(t) = origin + t * d against half-planes; the interval of t inside, if any.
std::optional<std::pair<double, double>> clip(const std::vector<Edge>& edges, double ox, double oy, double dx, double dy, double t0,
                                              double t1) {
  for (const Edge& e : edges) {
    const double den = e.nx * dx + e.ny * dy;
    const double num = e.c - (e.nx * ox + e.ny * oy);
    if (std::fabs(den) < 1e-12) {
      if (num < 0) return std::nullopt;
      continue;
    }
    const double t = num / den;
    if (den > 0) t1 = std::min(t1, t);
    else t0 = std::max(t0, t);
    if (t0 > t1) return std::nullopt;
  }
  return std::pair{t0, t1};
}

// Edges of a convex polygon given counter-clockwise, pulled in by `margin`.
std::vector<Edge> edges_of(const std::vector<std::array<double, 2>>& poly, double margin) {
  std::vector<Edge> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    double nx = b[1] - a[1], ny = -(b[0] - a[0]);  // outward for a counter-clockwise polygon
    const double len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    out.push_back({nx, ny, nx * a[0] + ny * a[1] - margin});
  }
  return out;
}

// The stretch of the aim ray that the bow follows unclamped and that lies on screen, in world
// units from the pivot.
std::optional<std::pair<double, double>> reach(const LevelRun& run, const AimRange& range, double degrees) {
  const Runtime& rt = run.runtime();
  const Camera* cam = Camera::main_camera(rt);
  if (!cam) return std::nullopt;
  const Vec2 d = dir(degrees);
  const Vec2 screen = rt.screen_size();
  const Vec2 lo = cam->screen_to_world({screen.x * static_cast<float>(kScreenMargin), screen.y * static_cast<float>(kScreenMargin)}, screen);
  const Vec2 hi = cam->screen_to_world({screen.x * static_cast<float>(1.0 - kScreenMargin), screen.y * static_cast<float>(1.0 - kScreenMargin)}, screen);
  const std::vector<Edge> view = edges_of({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}, 0.0);
  auto seg = clip(view, range.pivot.x, range.pivot.y, d.x, d.y, kNearest, 1e4);
  if (!seg) return std::nullopt;
  if (range.bow == AimRange::Bow::arm) return seg;

  const auto* hero = game::HeroTargetController::m_instance.get();
  const SkeletonActor* s = hero ? hero->skeletonAnimation.get() : nullptr;
  if (!s) return std::nullopt;
  // World to skeleton units is affine: read it off at three points.
  const auto u0 = s->world_to_units(range.pivot);
  const auto ux = s->world_to_units(range.pivot + Vec2{1.0f, 0.0f});
  const auto uy = s->world_to_units(range.pivot + Vec2{0.0f, 1.0f});
  if (!u0 || !ux || !uy) return std::nullopt;
  const double ddx = (ux->x - u0->x) * d.x + (uy->x - u0->x) * d.y;
  const double ddy = (ux->y - u0->y) * d.x + (uy->y - u0->y) * d.y;
  // The aim region (see HeroTargetController), made convex by taking the line's end at y = 0.
  using H = game::HeroTargetController;
  const double k = hero->aim_region_scale;
  const double top_x = (162.0 - 6.0 * H::kMaxAimY) / 13.0 + 12.0;
  const double knee_x = 162.0 / 13.0 + 12.0;
  std::vector<std::array<double, 2>> region = {{H::kMinAimXBelow * k, H::kMinAimY * k},
                                               {H::kMaxAimX * k, H::kMinAimY * k},
                                               {H::kMaxAimX * k, H::kMaxAimY * k},
                                               {top_x * k, H::kMaxAimY * k},
                                               {knee_x * k, 0.0}};
  // A skeleton drawn mirrored walks the region the other way round.
  const double det = (ux->x - u0->x) * (uy->y - u0->y) - (ux->y - u0->y) * (uy->x - u0->x);
  if (det < 0) std::reverse(region.begin(), region.end());
  auto inside = clip(edges_of(region, kRegionMargin * k), u0->x, u0->y, ddx, ddy, seg->first, seg->second);
  if (det < 0 && !inside) {
    std::reverse(region.begin(), region.end());
    inside = clip(edges_of(region, kRegionMargin * k), u0->x, u0->y, ddx, ddy, seg->first, seg->second);
  }
  return inside;
}

}  // namespace

std::optional<Vec2> AimRange::pointer_for(const LevelRun& run, double degrees) const {
  const auto seg = reach(run, *this, degrees);
  if (!seg || seg->second - seg->first < 0.05) return std::nullopt;
  const Runtime& rt = run.runtime();
  const Camera* cam = Camera::main_camera(rt);
  const Vec2 d = dir(degrees);
  // From the far end inward, the first point off the HUD.
  const int steps = 12;
  for (int i = 0; i <= steps; ++i) {
    const double t = seg->second - (seg->second - seg->first) * i / steps;
    const Vec2 p{round4(pivot.x + static_cast<float>(t) * d.x), round4(pivot.y + static_cast<float>(t) * d.y)};
    if (!rt.input().over_ui(cam->world_to_screen(p, rt.screen_size()))) return p;
  }
  return std::nullopt;
}

nlohmann::json AimRange::to_json() const {
  return {{"bow", bow == Bow::arm ? "arm" : "skeleton"}, {"pivot", {pivot.x, pivot.y}}, {"low", low}, {"high", high}};
}

AimRange AimRange::from_json(const nlohmann::json& j) {
  AimRange r;
  r.bow = j.at("bow") == "arm" ? Bow::arm : Bow::skeleton;
  r.pivot = {j.at("pivot")[0].get<float>(), j.at("pivot")[1].get<float>()};
  r.low = j.at("low").get<double>();
  r.high = j.at("high").get<double>();
  return r;
}

std::optional<AimRange> find_aim_range(const LevelRun& run) {
  const Runtime& rt = run.runtime();
  AimRange range;
  const auto* hero = game::HeroTargetController::m_instance.get();
  if (hero && hero->object().active_in_hierarchy() && hero->vise) {
    range.bow = AimRange::Bow::skeleton;
    range.pivot = hero->vise->position();
    range.low = -180.0;
    range.high = 180.0;
  } else if (const auto* arm = rt.find_first<game::rotateArm>(); arm && arm->bras) {
    range.bow = AimRange::Bow::arm;
    range.pivot = arm->bras->position();
    const auto* part = arm->my.get();
    range.low = game::rotateArm::kLowLimit;
    range.high = part ? game::rotateArm::upper_limit(part->sprite) : game::rotateArm::kHighLimit;
  } else {
    return std::nullopt;
  }
  // The widest run of angles whose ray reaches, found on a quarter-degree sweep and narrowed to
  // a hundredth at both ends.
  auto ok = [&](double a) { return range.pointer_for(run, a).has_value(); };
  const double step = 0.25;
  double best_lo = 0, best_hi = -1, run_lo = 0;
  bool in_run = false;
  for (double a = range.low;; a += step) {
    const bool last = a >= range.high;
    const double at = std::min(a, range.high);
    const bool good = ok(at);
    if (good && !in_run) run_lo = at;
    if (good) {
      in_run = true;
      if (at - run_lo > best_hi - best_lo) best_lo = run_lo, best_hi = at;
    } else {
      in_run = false;
    }
    if (last) break;
  }
  if (best_hi < best_lo) return std::nullopt;
  auto narrow = [&](double good, double bad) {
    for (int i = 0; i < 8; ++i) {
      const double mid = (good + bad) / 2;
      (ok(mid) ? good : bad) = mid;
    }
    return good;
  };
  if (best_lo - step >= range.low) best_lo = narrow(best_lo, best_lo - step);
  if (best_hi + step <= range.high) best_hi = narrow(best_hi, best_hi + step);
  range.low = std::round(best_lo * 100.0) / 100.0;
  range.high = std::round(best_hi * 100.0) / 100.0;
  if (!ok(range.low)) range.low += 0.01;
  if (!ok(range.high)) range.high -= 0.01;
  return range;
}

}  // namespace qv::solver
