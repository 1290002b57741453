/*
 * Each compile function turns one JSON value into a setter holding the finished constant: it
 * checks the JSON kind first, then reads the numbers, then checks their range or geometry.
 * Polygons and chains share points(), which reads each entry through point(), so a bad coordinate
 * is refused before the outline as a whole is judged. Paths grow by "/index" on the way down, so
 * an error names the exact element. The steps after a fail or wrong_kind call count on that call
 * not returning.
 */
#include "platform/physics/PhysicsFields.h"

#include <cstdio>

#include "platform/physics/PhysicsCodecs.h"

namespace qv {

namespace physics_codec {

// Formats a limit for a message: %g prints 0.01f as 0.01, where std::to_string would give
// 0.010000.
std::string show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

Vec2 point(const json& j, const std::string& path, CompileContext& cx) {
  if (!j.is_array() || j.size() != 2) detail::wrong_kind(cx, path, "a point [x, y]", j);
  const Vec2 v{detail::to_float(j[0], path + "/0", cx), detail::to_float(j[1], path + "/1", cx)};
  if (!shape_check::usable_point(v)) cx.fail(path, "a shape point must lie within " + show(shape_check::kMaxCoordinate) + " of the origin");
  return v;
}

std::vector<Vec2> points(const json& j, const std::string& path, CompileContext& cx, size_t max_count) {
  if (!j.is_array()) detail::wrong_kind(cx, path, "an array of points [x, y]", j);
  // Checked before reading, so a huge array costs nothing.
  if (j.size() > max_count) cx.fail(path, "at most " + std::to_string(max_count) + " points, got " + std::to_string(j.size()));
  std::vector<Vec2> out;
  out.reserve(j.size());
  // point() adds its own index to this path, so a bad y in the fourth point is reported under
  // "/3/1".
  for (size_t i = 0; i < j.size(); ++i) out.push_back(point(j[i], path + "/" + std::to_string(i), cx));
  return out;
}

}  // namespace physics_codec

Setter<BoxSize> FieldCodec<BoxSize>::compile(const json& j, const std::string& p, CompileContext& cx) {
  if (!j.is_array() || j.size() != 2) detail::wrong_kind(cx, p, "a size [width, height]", j);
  const float w = detail::to_float(j[0], p + "/0", cx), h = detail::to_float(j[1], p + "/1", cx);
  const float lo = shape_check::kMinExtent, hi = shape_check::kMaxCoordinate;
  // Written as a negated in-range test because a NaN fails every comparison: it would be refused
  // here, but would slip past "w < lo || w > hi".
  if (!(w >= lo && w <= hi)) cx.fail(p + "/0", "a box width must be from " + physics_codec::show(lo) + " to " + physics_codec::show(hi) + ", got " + detail::short_value(j[0]));
  if (!(h >= lo && h <= hi)) cx.fail(p + "/1", "a box height must be from " + physics_codec::show(lo) + " to " + physics_codec::show(hi) + ", got " + detail::short_value(j[1]));
  return constant_setter(BoxSize{w, h});
}

Setter<PolygonPoints> FieldCodec<PolygonPoints>::compile(const json& j, const std::string& p, CompileContext& cx) {
  auto pts = physics_codec::points(j, p, cx, shape_check::kMaxPolygonPoints);
  // By now the count limit and each point's range have been checked; what is left concerns the
  // points together, so the problem is reported on the whole field.
  if (auto problem = shape_check::polygon_problem(pts)) cx.fail(p, *problem);
  return constant_setter(PolygonPoints{std::move(pts)});
}

Setter<ChainPoints> FieldCodec<ChainPoints>::compile(const json& j, const std::string& p, CompileContext& cx) {
  auto pts = physics_codec::points(j, p, cx, shape_check::kMaxChainPoints);
  if (auto problem = shape_check::chain_problem(pts)) cx.fail(p, *problem);
  return constant_setter(ChainPoints{std::move(pts)});
}

Setter<LayerNumber> FieldCodec<LayerNumber>::compile(const json& j, const std::string& p, CompileContext& cx) {
  const int v = detail::to_int(j, p, cx);
  if (v < 0 || v > 15) cx.fail(p, "a collision layer is a number from 0 to 15, got " + std::to_string(v));
  return constant_setter(LayerNumber{v});
}

Setter<LayerSet> FieldCodec<LayerSet>::compile(const json& j, const std::string& p, CompileContext& cx) {
  if (!j.is_array()) detail::wrong_kind(cx, p, "an array of collision layers (numbers from 0 to 15)", j);
  // Counts entries, not distinct layers: 17 entries are refused even if they repeat.
  if (j.size() > 16) cx.fail(p, "there are only 16 collision layers, got " + std::to_string(j.size()) + " entries");
  uint16_t bits = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string ip = p + "/" + std::to_string(i);
    const int v = detail::to_int(j[i], ip, cx);
    if (v < 0 || v > 15) cx.fail(ip, "a collision layer is a number from 0 to 15, got " + std::to_string(v));
    // The range check above keeps the shift within 16 bits. [0, 1, 5] gives 1 | 2 | 32 = 0x23; a
    // repeated layer sets the same bit again, and an empty array leaves 0, no layer at all.
    bits = static_cast<uint16_t>(bits | (1u << v));
  }
  return constant_setter(LayerSet{bits});
}

}  // namespace qv
