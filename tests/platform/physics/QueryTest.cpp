// Point and circle queries: what they find and in what order.

#include <gtest/gtest.h>

#include "PhysicsWorld.h"
#include "platform/physics/PhysicsShape.h"

namespace qv::test {
namespace {

std::vector<std::string> names(const std::vector<ShapeHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.object->path() + ":" + h.shape->shape_name());
  return out;
}

// Objects are listed so that scene order, id order and memory order all differ from the
// alphabet; the results must follow ids, then the colliders' order on their objects.
std::string scene() {
  return arr({object_json("Zeta", {0, 0}, arr({circle_json(1, "\"trigger\": true")})),
              object_json("Alpha", {0.5f, 0}, arr({box_json({1, 1}, "\"layer\": 5, \"collides_with\": []"), circle_json(0.4f)})),
              object_json("Cart", {-0.5f, 0}, arr({body_json("\"gravity_scale\": 0")}), "", arr({object_json("Wheel", {0.2f, 0}, arr({circle_json(0.6f)}))})),
              object_json("Rail", {0, -0.8f}, arr({fields_json("ChainShape", "\"points\": [[-3, 0], [3, 0]]")})),
              object_json("Far", {20, 0}, arr({box_json({1, 1})}))});
}

TEST(Queries, PointFindsEveryColliderContainingItTriggersIncludedInIdOrder) {
  PhysicsWorld w(scene());
  const auto hits = w.physics().shapes_at_point({0.2f, 0.1f});
  const std::vector<std::string> expected{"Zeta:CircleShape", "Alpha:BoxShape", "Alpha:CircleShape", "Cart/Wheel:CircleShape"};
  EXPECT_EQ(names(hits), expected);
  // The wheel's body is on its parent: the hit says so.
  EXPECT_EQ(hits[3].body_object, &w.at("Cart"));
  EXPECT_EQ(hits[3].body, &w.get<PhysicsBody>("Cart"));
  EXPECT_EQ(hits[0].body, nullptr) << "a lone collider stands on a static body of its own";
  EXPECT_EQ(hits[0].body_object, &w.at("Zeta"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names(w.physics().shapes_at_point({0.2f, 0.1f})), expected);
  EXPECT_EQ(names(w.physics().shapes_at_point({0, -0.8f})), std::vector<std::string>{"Zeta:CircleShape"}) << "a chain has no inside";
  EXPECT_TRUE(w.physics().shapes_at_point({10, 10}).empty());
}

TEST(Queries, CircleFindsEveryOverlapOnAllLayersInIdOrder) {
  PhysicsWorld w(scene());
  // Alpha's box is on a layer that collides with nothing; queries see it all the same.
  const auto hits = w.physics().shapes_in_circle({-0.5f, -1.5f}, 1.0f);
  const std::vector<std::string> expected{"Zeta:CircleShape", "Cart/Wheel:CircleShape", "Rail:ChainShape"};
  EXPECT_EQ(names(hits), expected);
  EXPECT_EQ(names(w.physics().shapes_in_circle({0, 0}, 30)).size(), 6u);
  EXPECT_TRUE(w.physics().shapes_in_circle({0, 0}, -1).empty());
  EXPECT_TRUE(w.physics().shapes_in_circle({0, 0}, std::numeric_limits<float>::quiet_NaN()).empty());
}

TEST(Queries, SeeObjectsWhereCodeJustPutThemAndNotThoseOnTheirWayOut) {
  PhysicsWorld w(scene());
  w.at("Far").set_position({5, 5});  // a lone collider moved by code, no step since
  EXPECT_EQ(names(w.physics().shapes_at_point({5, 5})), std::vector<std::string>{"Far:BoxShape"});
  w.rt().remove(w.at("Zeta"));
  const auto hits = names(w.physics().shapes_at_point({0.2f, 0.1f}));
  EXPECT_EQ(hits.front(), "Alpha:BoxShape");
  w.at("Alpha").set_active(false);
  EXPECT_EQ(names(w.physics().shapes_at_point({0.2f, 0.1f})), std::vector<std::string>{"Cart/Wheel:CircleShape"});
}

}  // namespace
}  // namespace qv::test
