/*
 * Tests the points of polygons and edge chains and returns the first problem found as a readable
 * sentence, or nothing when they pass. Count comes first, then usable coordinates, then spacing,
 * then shape, because the later arithmetic relies on what the earlier tests have ruled out.
 */
#include "platform/physics/ShapeCheck.h"

#include <cmath>

namespace qv::shape_check {

namespace {

std::string number(size_t i) { return std::to_string(i); }

}  // namespace

bool usable_point(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate;
}

std::optional<std::string> polygon_problem(const std::vector<Vec2>& pts) {
  const size_t n = pts.size();
  if (n < 3 || n > static_cast<size_t>(kMaxPolygonPoints))
    return "a polygon needs 3 to " + std::to_string(kMaxPolygonPoints) + " points, got " + std::to_string(n);
  // Comes before the distance tests: a NaN makes their comparisons false and would slip through.
  for (size_t i = 0; i < n; ++i)
    if (!usable_point(pts[i])) return "point " + number(i) + " is not a finite number within " + std::to_string(static_cast<int>(kMaxCoordinate));
  // Compares every pair, which also keeps the edge length used as a divisor below away from zero.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if ((pts[i] - pts[j]).sqr_length() <= kMinSpacing * kMinSpacing)
        return "points " + number(i) + " and " + number(j) + " are in the same place";
  // Twice the signed area, positive when the points run counter-clockwise.
  double area2 = 0.0;
  for (size_t i = 0; i < n; ++i) area2 += static_cast<double>(cross(pts[i], pts[(i + 1) % n]));
  if (std::fabs(area2) < static_cast<double>(kMinSpacing * kMinSpacing)) {
    // No area: either all in a line, or an outline that crosses itself and cancels out.
    size_t far = 1;
    // The bow tie (0,0), (1,1), (1,0), (0,1) sums to zero area. Its farthest point from the first
    // is (1,1), and (1,0) lies about 0.71 off that diagonal, so it is reported as crossing itself,
    // not as a line.
    for (size_t i = 2; i < n; ++i)
      if ((pts[i] - pts[0]).sqr_length() > (pts[far] - pts[0]).sqr_length()) far = i;
    const Vec2 dir = (pts[far] - pts[0]).normalized();
    for (size_t i = 1; i < n; ++i)
      if (std::fabs(cross(dir, pts[i] - pts[0])) >= kMinSpacing) return "the outline crosses itself: a polygon must be convex, its points in order around it";
    return "the points lie on one line";
  }
  const float side = area2 > 0 ? 1.0f : -1.0f;
  // Convex and simple: every point lies inside every edge's line, with room to spare.
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % n];
    const Vec2 e = b - a;
    const float len = e.length();
    for (size_t k = 0; k < n; ++k) {
      if (k == i || k == (i + 1) % n) continue;
      // Signed distance of point k from the edge's line, positive inside for either direction of
      // the outline. Within 0.0025 on either side it counts as in line.
      const float d = side * cross(e, pts[k] - a) / len;
      if (std::fabs(d) < kMinSpacing * 0.5f)
        return "points " + number(i) + ", " + number((i + 1) % n) + " and " + number(k) + " lie on one line";
      if (d < 0.0f)
        return "point " + number(k) + " lies outside the edge from point " + number(i) + " to point " + number((i + 1) % n) +
               ": a polygon must be convex, its points in order around it";
    }
  }
  return std::nullopt;
}

bool chain_is_closed(const std::vector<Vec2>& pts) {
  return pts.size() >= 2 && (pts.front() - pts.back()).sqr_length() < kMinSpacing * kMinSpacing;
}

std::optional<std::string> chain_problem(const std::vector<Vec2>& pts) {
  const size_t n = pts.size();
  if (n < 2) return "an edge chain needs at least 2 points, got " + std::to_string(n);
  if (n > static_cast<size_t>(kMaxChainPoints))
    return "an edge chain takes at most " + std::to_string(kMaxChainPoints) + " points, got " + std::to_string(n);
  for (size_t i = 0; i < n; ++i)
    if (!usable_point(pts[i])) return "point " + number(i) + " is not a finite number within " + std::to_string(static_cast<int>(kMaxCoordinate));
  // Only neighbours are compared, so a chain may return to an earlier point.
  for (size_t i = 1; i < n; ++i)
    if ((pts[i] - pts[i - 1]).sqr_length() <= kMinSpacing * kMinSpacing)
      return "point " + number(i) + " is in the same place as point " + number(i - 1);
  // Points A, B, A have only two different places; A, B, C, A is the shortest closed chain.
  if (chain_is_closed(pts) && n < 4)
    return "a closed chain (last point repeating the first) needs at least 3 different points";
  return std::nullopt;
}

}  // namespace qv::shape_check
