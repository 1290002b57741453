#pragma once
// The codecs of the physics components' content values (see PhysicsFields.h for their forms).
// Only the files that register the physics types or define a codec include this: the headers of
// the components name their fields through TypeBuilder.h alone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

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

// "static", "kinematic" or "dynamic".
template <>
struct FieldCodec<BodyKind> {
  static constexpr const char* kind = "body kind";
  static Setter<BodyKind> compile(const json& j, const std::string& p, CompileContext& cx);
};

}  // namespace qv
