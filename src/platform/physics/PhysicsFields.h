#pragma once
// The kinds of content values the physics components take, each with the codec that checks it
// when the content file is compiled, so a shape the physics engine would abort on is a
// ContentError naming the file and the field instead.
//
//   Bounded<Range>     a number from Range::min to Range::max         0.4
//   BoxSize            [width, height], each at least 0.01            [2, 0.2]
//   PolygonPoints      3 to 8 points [x, y] around a convex outline   [[0, 0], [1, 0], [0, 1]]
//   ChainPoints        2 or more points; repeat the first to close    [[0, 0], [4, 0], [4, 3]]
//   LayerNumber        a collision layer from 0 to 15                 3
//   LayerSet           collision layers as an array of numbers        [0, 1, 5]

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

// The limits come as a type, not as two float template arguments, which clang 14 does not take:
//   struct DensityRange { static constexpr float min = 0.0f, max = 100000.0f; };
template <class Range>
struct Bounded {
  static constexpr float min = Range::min;
  static constexpr float max = Range::max;
  float value = min;
};

struct BoxSize {
  float width = 1.0f;
  float height = 1.0f;
};

struct PolygonPoints {
  std::vector<Vec2> points;
};

struct ChainPoints {
  std::vector<Vec2> points;
};

struct LayerNumber {
  int value = 0;
};

struct LayerSet {
  uint16_t bits = 0xFFFF;
};

namespace physics_codec {

// "2.5" without trailing zeros, for messages.
std::string show(float v);
Vec2 point(const json& j, const std::string& path, CompileContext& cx);
std::vector<Vec2> points(const json& j, const std::string& path, CompileContext& cx, size_t max_count);

}  // namespace physics_codec

template <class Range>
struct FieldCodec<Bounded<Range>> {
  static constexpr const char* kind = "number";
  static Setter<Bounded<Range>> compile(const json& j, const std::string& p, CompileContext& cx) {
    constexpr float kMin = Bounded<Range>::min, kMax = Bounded<Range>::max;
    const float v = detail::to_float(j, p, cx);
    if (!(v >= kMin && v <= kMax))
      cx.fail(p, "expected a number from " + physics_codec::show(kMin) + " to " + physics_codec::show(kMax) + ", got " + detail::short_value(j));
    return constant_setter(Bounded<Range>{v});
  }
};

template <>
struct FieldCodec<BoxSize> {
  static constexpr const char* kind = "box size";
  static Setter<BoxSize> compile(const json& j, const std::string& p, CompileContext& cx);
};

template <>
struct FieldCodec<PolygonPoints> {
  static constexpr const char* kind = "polygon points";
  static Setter<PolygonPoints> compile(const json& j, const std::string& p, CompileContext& cx);
};

template <>
struct FieldCodec<ChainPoints> {
  static constexpr const char* kind = "chain points";
  static Setter<ChainPoints> compile(const json& j, const std::string& p, CompileContext& cx);
};

template <>
struct FieldCodec<LayerNumber> {
  static constexpr const char* kind = "collision layer";
  static Setter<LayerNumber> compile(const json& j, const std::string& p, CompileContext& cx);
};

template <>
struct FieldCodec<LayerSet> {
  static constexpr const char* kind = "collision layers";
  static Setter<LayerSet> compile(const json& j, const std::string& p, CompileContext& cx);
};

}  // namespace qv
