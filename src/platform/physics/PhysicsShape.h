#pragma once
// The base of every collider component: what the shape is made of and how it meets others.
// A collider joins the body of the nearest PhysicsBody on its own object or up its parent chain;
// with none there, it stands on a static body of its own that follows its object.
//
// Content fields shared by every collider:
//   trigger        false   overlaps are reported (on_trigger_*) but nothing bounces off it
//   density        1       mass per unit area; a dynamic body's mass is the sum over its colliders
//   friction       0.2
//   restitution    0       bounciness: 1 keeps the speed of an impact
//   offset         [0, 0]  moves the shape within its object
//   layer          0       its collision layer, 0 to 15
//   collides_with  all     the layers it makes contact and overlaps with (both sides must agree)
//
// Hooks: on_enable attaches the collider (at the next physics step or query, so a body added to
// the same object later in the frame is found); on_disable and on_remove take it out of the
// world at once, reporting the ends of its contacts and overlaps.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsFields.h"
#include "platform/physics/ShapeOutline.h"

namespace qv {

class PhysicsSystem;
struct ShapeRecord;

struct DensityRange {
  static constexpr float min = 0.0f, max = 100000.0f;
};
struct FrictionRange {
  static constexpr float min = 0.0f, max = 100.0f;
};
struct RestitutionRange {
  static constexpr float min = 0.0f, max = 2.0f;
};
using Density = Bounded<DensityRange>;
using Friction = Bounded<FrictionRange>;
using Restitution = Bounded<RestitutionRange>;

class PhysicsShape : public Component {
 public:
  ~PhysicsShape() override;

  bool trigger() const { return trigger_; }
  float density() const { return density_.value; }
  float friction() const { return friction_.value; }
  float restitution() const { return restitution_.value; }
  Vec2 offset() const { return offset_; }
  int layer() const { return layer_.value; }
  uint16_t collides_with() const { return collides_with_.bits; }

  // Changing what the shape is rebuilds it at the next physics step; its contacts end and begin
  // again. Material changes act at once. Values that are not finite are refused with a log line.
  void set_trigger(bool on);
  void set_density(float d);
  void set_friction(float f);
  void set_restitution(float r);
  void set_offset(Vec2 o);
  // Rebuilds the collider at the next physics step or query (the geometry setters call it).
  void reshape();

  // The object that carries the body this collider is on (the other party of its contacts), or
  // null while it is not in the world.
  SceneObject* body_object() const;

  // The geometry in this object's local units, offset included.
  virtual ShapeOutline outline() const = 0;
  // "BoxShape", for messages.
  virtual const char* shape_name() const = 0;

  void on_enable() override;
  void on_disable() override;
  void on_remove() override;

 protected:
  template <class T>
  static void describe_common(TypeBuilder<T>& t) {
    t.field("trigger", static_cast<bool T::*>(&PhysicsShape::trigger_))
        .field("density", static_cast<Density T::*>(&PhysicsShape::density_))
        .field("friction", static_cast<Friction T::*>(&PhysicsShape::friction_))
        .field("restitution", static_cast<Restitution T::*>(&PhysicsShape::restitution_))
        .field("offset", static_cast<Vec2 T::*>(&PhysicsShape::offset_))
        .field("layer", static_cast<LayerNumber T::*>(&PhysicsShape::layer_))
        .field("collides_with", static_cast<LayerSet T::*>(&PhysicsShape::collides_with_));
  }

  bool trigger_ = false;
  Density density_{1.0f};
  Friction friction_{0.2f};
  Restitution restitution_{0.0f};
  Vec2 offset_;
  LayerNumber layer_;
  LayerSet collides_with_;

  // Writes a refusal of a value set from code to the log; false when refused.
  bool accept(bool ok, const std::string& what) const;
  bool finite_or_log(float v, const char* what) const;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  ShapeRecord* record_ = nullptr;
};

}  // namespace qv
