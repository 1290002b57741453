#pragma once
// Plane vectors and the equality and movement rules the game's objects share.

#include <cmath>

namespace qv {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  constexpr float sqr_length() const { return x * x + y * y; }
  float length() const { return std::sqrt(sqr_length()); }

  // A vector no longer than 0.00001 has the zero direction.
  Vec2 normalized() const {
    const float len = length();
    return len > 0.00001f ? Vec2{x / len, y / len} : Vec2{};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

// Two positions are the same place when their squared distance is below 1e-10.
constexpr bool same_position(Vec2 a, Vec2 b) { return (a - b).sqr_length() < 1e-10f; }

// Moves from `from` toward `to` by at most `max_step`; lands exactly on `to` when it is that close.
inline Vec2 move_towards(Vec2 from, Vec2 to, float max_step) {
  const Vec2 d = to - from;
  const float sq = d.sqr_length();
  if (sq == 0.0f || (max_step >= 0.0f && sq <= max_step * max_step)) return to;
  const float len = std::sqrt(sq);
  return from + d / len * max_step;
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

inline Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace qv
