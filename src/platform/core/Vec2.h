#pragma once
// Plane vectors and the equality and movement rules the game's objects share.
//
// What needs the maths library (lengths, turns) is compiled in Vec2.cpp: nearly every file of
// the game names a Vec2, and <cmath> would add ten thousand lines to each of them.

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
  float length() const;

  // A vector no longer than 0.00001 has the zero direction.
  Vec2 normalized() const;
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float distance(Vec2 a, Vec2 b);

// Two positions are the same place when their squared distance is below 1e-10.
constexpr bool same_position(Vec2 a, Vec2 b) { return (a - b).sqr_length() < 1e-10f; }

// Moves from `from` toward `to` by at most `max_step`; lands exactly on `to` when it is that close.
Vec2 move_towards(Vec2 from, Vec2 to, float max_step);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

Vec2 rotate(Vec2 v, float degrees);

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace qv
