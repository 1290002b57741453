#pragma once
// The geometry rules every collider must meet before it reaches the physics engine, which aborts
// the program on a degenerate shape. The content loader applies them to the values a designer
// wrote; the physics system applies them again to the shape as placed in the world (an object's
// scale can squash a good shape flat).

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv::shape_check {

// Two points closer than this are one point to the physics engine.
constexpr float kMinSpacing = 0.005f;
// The thinnest box side and the smallest circle radius.
constexpr float kMinExtent = 0.01f;
constexpr float kMinRadius = 0.005f;
// Shapes and positions beyond this lose all precision in single-precision floats.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int kMaxPolygonPoints = 8;
constexpr int kMaxChainPoints = 1024;

// Why the points cannot be a polygon collider, or nothing when they can: 3 to 8 finite points
// in order around a convex outline (either direction), no two in one place, no three in a line.
std::optional<std::string> polygon_problem(const std::vector<Vec2>& points);

// A chain closes on itself when its last point repeats its first.
bool chain_is_closed(const std::vector<Vec2>& points);

// Why the points cannot be an edge chain: at least 2 points (4 when closed, the last repeating
// the first), finite, each apart from the one before it.
std::optional<std::string> chain_problem(const std::vector<Vec2>& points);

// A finite point within kMaxCoordinate.
bool usable_point(Vec2 p);

}  // namespace qv::shape_check
