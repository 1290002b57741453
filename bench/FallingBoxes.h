#pragma once
// The falling-boxes room the physics benchmarks share: N dynamic 1x1 boxes heaped in a closed
// room, 10 static circle triggers and one bullet bouncing at 30 units/s, as scene content for
// the engine and as the same world made by hand for bare Box2D.
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsSystem.h"

namespace bench {

using nlohmann::json;

constexpr float kStep = 0.02f;

// Counts what its object hears; the least a game component can do with a contact.
class ContactCounter : public qv::Component {
 public:
  static void describe(qv::TypeBuilder<ContactCounter>&) {}
  void on_contact_begin(const qv::Contact& c) override { heard += c.point_count; }
  void on_contact_persist(const qv::Contact& c) override { heard += c.point_count; }
  void on_contact_end(const qv::Contact&) override { ++heard; }
  void on_trigger_begin(qv::SceneObject&) override { ++heard; }
  void on_trigger_end(qv::SceneObject&) override { ++heard; }
  long heard = 0;
};

// The room, shared by both worlds: 40 wide, 24 high (taller when the boxes need it, 25 to a
// row 1.5 apart), walls 1 thick.
struct Layout {
  struct Wall {
    float x, y, w, h;
  };
  std::vector<Wall> walls;
  std::vector<b2Vec2> boxes;
  std::vector<b2Vec2> triggers;
  b2Vec2 bullet{0.5f, 9.0f};
  b2Vec2 bullet_velocity{30 * 0.6f, -30 * 0.8f};

  explicit Layout(int n) {
    const int per_row = 25;
    const float rows = static_cast<float>((n + per_row - 1) / per_row);
    const float half_h = std::max(12.0f, rows * 0.75f + 4.0f);
    walls = {{0, -half_h, 41, 1}, {0, half_h, 41, 1}, {-20, 0, 1, 2 * half_h + 1}, {20, 0, 1, 2 * half_h + 1}};
    for (int i = 0; i < n; ++i)
      boxes.push_back({-18.0f + static_cast<float>(i % per_row) * 1.5f, -half_h + 1.5f + static_cast<float>(i / per_row) * 1.5f});
    for (int i = 0; i < 10; ++i) triggers.push_back({-16.0f + static_cast<float>(i) * 3.6f, i % 2 ? -4.0f : 2.0f});
  }
};

json scene_of(const Layout& l, bool sleep = true) {
  json objects = json::array();
  auto name = [](const char* base, size_t i) {
    std::string s = base;  // appended, not concatenated: g++ 12 warns wrongly on base + ...
    s += std::to_string(i);
    return s;
  };
  for (size_t i = 0; i < l.walls.size(); ++i) {
    const auto& w = l.walls[i];
    objects.push_back({{"name", name("Wall", i)},
                       {"position", {w.x, w.y}},
                       {"components", json::array({{{"type", "BoxShape"}, {"fields", {{"size", {w.w, w.h}}, {"friction", 0}, {"restitution", 1}}}}})}});
  }
  for (size_t i = 0; i < l.triggers.size(); ++i)
    objects.push_back({{"name", name("Zone", i)},
                       {"position", {l.triggers[i].x, l.triggers[i].y}},
                       {"components", json::array({{{"type", "CircleShape"}, {"fields", {{"radius", 0.75}, {"trigger", true}}}}})}});
  for (size_t i = 0; i < l.boxes.size(); ++i)
    objects.push_back({{"name", name("Box", i)},
                       {"position", {l.boxes[i].x, l.boxes[i].y}},
                       {"components", json::array({{{"type", "PhysicsBody"}, {"fields", {{"can_sleep", sleep}}}},
                                                   {{"type", "BoxShape"}, {"fields", {{"size", {1, 1}}, {"restitution", 0.2}}}},
                                                   {{"type", "ContactCounter"}}})}});
  objects.push_back({{"name", "Bullet"},
                     {"position", {l.bullet.x, l.bullet.y}},
                     {"components", json::array({{{"type", "PhysicsBody"},
                                                  {"fields", {{"bullet", true}, {"gravity_scale", 0}, {"velocity", {l.bullet_velocity.x, l.bullet_velocity.y}}}}},
                                                 {{"type", "CircleShape"}, {"fields", {{"radius", 0.15}, {"density", 4}, {"friction", 0}, {"restitution", 1}}}},
                                                 {{"type", "ContactCounter"}}})}});
  return objects;
}

// The same world made by hand, as a game without the bridge would, in the order the bridge
// makes it (bodies with a PhysicsBody when their objects are enabled, then the static bodies of
// lone colliders and every fixture in scene order) and with the same polygons, so both worlds
// compute exactly the same motion.
struct RawWorld {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> boxes;

  RawWorld(const Layout& l, b2ContactListener* listener, bool sleep = true) : world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    world->SetContactListener(listener);
    for (const auto& at : l.boxes) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = at;
      def.allowSleep = sleep;
      boxes.push_back(world->CreateBody(&def));
    }
    b2BodyDef bullet_def;
    bullet_def.type = b2_dynamicBody;
    bullet_def.bullet = true;
    bullet_def.gravityScale = 0;
    bullet_def.position = l.bullet;
    bullet_def.linearVelocity = l.bullet_velocity;
    b2Body* bullet = world->CreateBody(&bullet_def);

    auto box_shape = [](float w, float h) {
      const b2Vec2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
      b2PolygonShape s;
      s.Set(corners, 4);
      return s;
    };
    for (const auto& w : l.walls) {
      b2BodyDef def;
      def.position = {w.x, w.y};
      const b2PolygonShape s = box_shape(w.w, w.h);
      b2FixtureDef f;
      f.shape = &s;
      f.density = 1;
      f.friction = 0;
      f.restitution = 1;
      world->CreateBody(&def)->CreateFixture(&f);
    }
    for (const auto& t : l.triggers) {
      b2BodyDef def;
      def.position = t;
      b2CircleShape s;
      s.m_radius = 0.75f;
      b2FixtureDef f;
      f.shape = &s;
      f.density = 1;
      f.friction = 0.2f;
      f.isSensor = true;
      world->CreateBody(&def)->CreateFixture(&f);
    }
    for (b2Body* b : boxes) {
      const b2PolygonShape s = box_shape(1, 1);
      b2FixtureDef f;
      f.shape = &s;
      f.density = 1;
      f.friction = 0.2f;
      f.restitution = 0.2f;
      b->CreateFixture(&f);
    }
    b2CircleShape s;
    s.m_radius = 0.15f;
    b2FixtureDef f;
    f.shape = &s;
    f.density = 4;
    f.friction = 0;
    f.restitution = 1;
    bullet->CreateFixture(&f);
  }
  void step() { world->Step(kStep, qv::PhysicsSystem::kVelocityIterations, qv::PhysicsSystem::kPositionIterations); }
  int awake() const {
    int n = 0;
    for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody && b->IsAwake() ? 1 : 0;
    return n;
  }
  int touching() const {
    int n = 0;
    for (const b2Contact* c = world->GetContactList(); c; c = c->GetNext())
      n += c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor() ? 1 : 0;
    return n;
  }
};


}  // namespace bench
