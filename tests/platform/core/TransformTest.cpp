/*
 * Checks world transforms of parented objects and a few vector helpers. A Scene loads P, turned
 * and scaled, with its child C, beside a separate object Q; the tests move or reparent them and
 * compare world values, with a small tolerance for rounding.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

void expect_near(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

struct Scene {
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;
  Scene() {
    content.scenes({{"S", R"([{"name": "P", "position": [10, 0], "rotation": 90, "scale": [2, 2],
                               "children": [{"name": "C", "position": [1, 0]}]}, {"name": "Q", "position": [0, 5]}])"}});
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    rt->load_scene_now("S");
  }
};

TEST(Transform, ChildrenFollowTheirParentsRotationScaleAndMoves) {
  Scene s;
  SceneObject* p = s.rt->find("P");
  SceneObject* c = s.rt->find("P/C");
  expect_near(c->position(), {10, 2});  // (1,0) scaled by 2, turned 90 degrees
  EXPECT_NEAR(c->rotation(), 90.0f, 1e-4f);
  expect_near(c->right(), {0, 1});
  expect_near(c->up(), {-1, 0});
  expect_near(c->lossy_scale(), {2, 2});
  const uint64_t before = c->transform_stamp();
  p->set_position({0, 0});
  expect_near(c->position(), {0, 2});
  EXPECT_GT(c->transform_stamp(), before) << "moving a parent moves the child's stamp too";
  // Undoes the parent's transform: (0, 2) is turned back to (2, 0), then divided by the scale of
  // 2.
  expect_near(p->inverse_transform_point(c->position()), {1, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPlaceUnlessAskedNotTo) {
  Scene s;
  SceneObject* c = s.rt->find("P/C");
  SceneObject* q = s.rt->find("Q");
  const Vec2 world = c->position();
  // Keeping the world place means new local values: (10, 2) seen from Q at (0, 5) is (10, -3).
  c->set_parent(q);
  expect_near(c->position(), world);
  EXPECT_NEAR(c->rotation(), 90.0f, 1e-4f);
  expect_near(c->lossy_scale(), {2, 2});
  EXPECT_EQ(s.rt->find("Q/C"), c);
  c->set_parent(nullptr);
  expect_near(c->position(), world);
  EXPECT_EQ(s.rt->find("C"), c);
  // With false the local values stay and the object jumps: local (10, 2), held while it had no
  // parent, now lands at (10, 7).
  c->set_parent(q, false);
  expect_near(c->position(), q->transform_point(c->local_position()));
  q->set_parent(c);  // would make a cycle: refused
  EXPECT_EQ(q->parent(), nullptr);
}

TEST(Transform, PositionRules) {
  EXPECT_TRUE(same_position({1, 1}, {1.000001f, 1}));
  EXPECT_FALSE(same_position({1, 1}, {1.001f, 1}));
  EXPECT_EQ(move_towards({0, 0}, {3, 4}, 5.0f), (Vec2{3, 4}));  // exactly as far: lands on it
  expect_near(move_towards({0, 0}, {3, 4}, 2.5f), {1.5f, 2.0f});
  // Too short to give a dependable direction, so the result is zero and not a unit vector.
  EXPECT_EQ((Vec2{0.000001f, 0}).normalized(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace qv::test
