// Shapes and values the physics engine would abort on are content errors when the file is
// compiled; shapes spoiled later (an object's scale) are left out with a log line.

#include <gtest/gtest.h>

#include <optional>

#include "PhysicsWorld.h"
#include "platform/physics/BoxShape.h"
#include "platform/physics/CircleShape.h"
#include "platform/physics/PolygonShape.h"
#include "platform/physics/ShapeCheck.h"

namespace qv::test {
namespace {

// Checks geometry at three moments: when a scene is compiled, when an object's scale or place
// spoils it at run time, and when code sets it. For the first, compile_error() writes a scene of
// one object with one component to a temporary folder, asks the library for it and returns a copy
// of the ContentError, or nothing if it compiles. The later tests run a PhysicsWorld, look for the
// log line, and use queries to see whether the collider is there.
std::optional<ContentError> compile_error(const std::string& component) {
  TempContent content;
  content.write("build.json", "{\"scenes\": [\"Test\"]}");
  content.write("scenes/Test.json", cat("{\"objects\": [{\"name\": \"Thing\", \"components\": ", arr({component}), "}]}"));
  ContentLibrary library(physics_test_registry(), content.dir());
  try {
    library.scene("Test");
  } catch (const ContentError& e) {
    return e;
  }
  return std::nullopt;
}

// A component that must fail to compile. `path` is appended to the path of its fields, so
// "/size/0" is expected as /objects/0/components/0/fields/size/0.
struct BadValue {
  const char* name;
  std::string component;
  std::string path;      // within the component's fields
  std::string fragment;  // of the message
};

TEST(ShapeContent, BadShapesAndValuesAreContentErrorsNamingFileAndField) {
  const auto poly = [](const std::string& pts) { return fields_json("PolygonShape", cat("\"points\": ", pts)); };
  const auto chain = [](const std::string& pts) { return fields_json("ChainShape", cat("\"points\": ", pts)); };
  // The path leads to the element when one value is bad by itself, as /size/0 for a width of 0,
  // and to the whole field when the fault lies between values, as /points for the concave polygon,
  // where (1, 0.5) dents the side from (2, 0) to (2, 2). Both 1e300 and 1e39 fit a double but not
  // a float, which ends near 3.4e38.
  const BadValue cases[] = {
      {"polygon of two points", poly("[[0, 0], [1, 0]]"), "/points", "3 to 8 points, got 2"},
      {"polygon of nine points", poly("[[0,0],[1,0],[2,1],[2,2],[1,3],[0,3],[-1,2],[-1,1],[-0.5,0.2]]"), "/points", "at most 8 points"},
      {"collinear polygon", poly("[[0, 0], [1, 0], [2, 0]]"), "/points", "lie on one line"},
      {"three points of a square in a line", poly("[[0, 0], [1, 0], [2, 0], [2, 2], [0, 2]]"), "/points", "points 0, 1 and 2 lie on one line"},
      {"repeated point", poly("[[0, 0], [1, 0], [1, 0], [0, 1]]"), "/points", "points 1 and 2 are in the same place"},
      {"concave polygon", poly("[[0, 0], [2, 0], [1, 0.5], [2, 2], [0, 2]]"), "/points", "convex"},
      {"crossed polygon", poly("[[0, 0], [1, 1], [1, 0], [0, 1]]"), "/points", "convex"},
      {"polygon point not a pair", poly("[[0, 0], [1], [0, 1]]"), "/points/1", "a point [x, y]"},
      {"polygon point far out", poly("[[0, 0], [1000000, 0], [0, 1]]"), "/points/1", "within 100000"},
      {"polygon points not an array", poly("{\"x\": 1}"), "/points", "an array of points"},
      {"zero-size box", "{\"type\": \"BoxShape\", \"fields\": {\"size\": [0, 1]}}", "/size/0", "width must be from 0.01"},
      {"negative box height", "{\"type\": \"BoxShape\", \"fields\": {\"size\": [1, -2]}}", "/size/1", "height must be from 0.01"},
      {"box size of one number", "{\"type\": \"BoxShape\", \"fields\": {\"size\": [1]}}", "/size", "a size [width, height]"},
      {"chain of one point", chain("[[0, 0]]"), "/points", "at least 2 points, got 1"},
      {"chain with a repeated point", chain("[[0, 0], [1, 0], [1, 0], [2, 1]]"), "/points", "point 2 is in the same place as point 1"},
      {"closed chain of two points", chain("[[0, 0], [1, 0], [0, 0]]"), "/points", "at least 3 different points"},
      {"negative radius", "{\"type\": \"CircleShape\", \"fields\": {\"radius\": -1}}", "/radius", "from 0.005 to 100000"},
      {"zero radius", "{\"type\": \"CircleShape\", \"fields\": {\"radius\": 0}}", "/radius", "from 0.005"},
      {"infinite radius", "{\"type\": \"CircleShape\", \"fields\": {\"radius\": 1e300}}", "/radius", "out of range for a float"},
      {"negative density", "{\"type\": \"CircleShape\", \"fields\": {\"density\": -1}}", "/density", "from 0 to 100000"},
      {"friction as text", "{\"type\": \"BoxShape\", \"fields\": {\"friction\": \"low\"}}", "/friction", "expected a number"},
      {"layer 16", "{\"type\": \"BoxShape\", \"fields\": {\"layer\": 16}}", "/layer", "from 0 to 15"},
      {"collides with layer 20", "{\"type\": \"BoxShape\", \"fields\": {\"collides_with\": [1, 20]}}", "/collides_with/1", "from 0 to 15"},
      {"unknown body kind", "{\"type\": \"PhysicsBody\", \"fields\": {\"kind\": \"floating\"}}", "/kind", "not one of static, kinematic, dynamic"},
      {"negative damping", "{\"type\": \"PhysicsBody\", \"fields\": {\"linear_damping\": -0.5}}", "/linear_damping", "from 0 to 1000"},
      {"velocity beyond a float", "{\"type\": \"PhysicsBody\", \"fields\": {\"velocity\": [1e39, 0]}}", "/velocity/0", "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = compile_error(c.component);
    // Has to stop on failure, as the lines below read through `e`. It ends the whole test, so the
    // cases after it are not run.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->file(), "content/scenes/Test.json");
    EXPECT_EQ(e->json_path(), cat("/objects/0/components/0/fields", c.path));
    EXPECT_NE(e->problem().find(c.fragment), std::string::npos) << e->problem();
  }
}

TEST(ShapeContent, GoodShapesCompileInEitherWinding) {
  for (const std::string& component : {
           // The same triangle twice, counter-clockwise and then clockwise. The closed chain has
           // just the three different points it needs, and the box has the smallest width allowed,
           // 0.01.
           std::string("{\"type\": \"PolygonShape\", \"fields\": {\"points\": [[0, 0], [2, 0], [1, 1.5]]}}"),
           std::string("{\"type\": \"PolygonShape\", \"fields\": {\"points\": [[0, 0], [1, 1.5], [2, 0]]}}"),
           std::string("{\"type\": \"ChainShape\", \"fields\": {\"points\": [[0, 0], [4, 0], [4, 3], [0, 0]], \"one_sided\": true}}"),
           std::string("{\"type\": \"BoxShape\", \"fields\": {\"size\": [0.01, 50], \"angle\": 30, \"offset\": [1, 1]}}"),
       }) {
    SCOPED_TRACE(component);
    EXPECT_FALSE(compile_error(component).has_value());
  }
}

TEST(ShapeContent, ShapesSpoiledByTheObjectsScaleAreLeftOutWithALogLine) {
  struct Case {
    const char* name;
    std::string object;
  };
  // These scales load without an error and spoil the shape only when applied: the circle's radius
  // becomes 0.5 * 0.001 = 0.0005, below the least of 0.005, and the chain's (0, 0) and (0, 1) both
  // land on (0, 0).
  const Case cases[] = {
      {"box squashed flat", object_json("Flat", {0, 0}, arr({body_json(), box_json({1, 1})}), "\"scale\": [0, 1]")},
      {"circle scaled to nothing", object_json("Flat", {0, 0}, "[{\"type\": \"CircleShape\", \"fields\": {\"radius\": 0.5}}]", "\"scale\": [0.001, 0.001]")},
      {"polygon scaled flat", object_json("Flat", {0, 0}, "[{\"type\": \"PolygonShape\"}]", "\"scale\": [1, 0]")},
      {"chain points folded onto each other", object_json("Flat", {0, 0}, "[{\"type\": \"ChainShape\", \"fields\": {\"points\": [[0, 0], [0, 1]]}}]", "\"scale\": [1, 0]")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(arr({c.object}));
    w.steps(3);
    EXPECT_TRUE(w.logged("Flat: ")) << "names the object";
    EXPECT_TRUE(w.logged("left out of the physics world"));
    // Only the collider is left out; the object stays in the scene, so at("Flat") still finds it
    // below.
    EXPECT_TRUE(w.physics().shapes_in_circle({0, 0}, 2).empty());
    // Grown back (as a pop-in animation would), the collider is there.
    w.at("Flat").set_local_scale({1, 1});
    w.steps(1);
    EXPECT_EQ(w.physics().shapes_in_circle({0, 0}, 2).size(), 1u);
  }
}

TEST(ShapeContent, GeometrySetFromCodeIsCheckedLikeContent) {
  // The three stand 10 apart and reach at most 2 to each side even when enlarged, so a query point
  // can lie in only one of them.
  PhysicsWorld w(arr({object_json("Box", {0, 0}, arr({box_json({1, 1})})) + ", " +
                 object_json("Ball", {10, 0}, "[{\"type\": \"CircleShape\", \"fields\": {\"radius\": 0.5}}]") + ", " +
                 object_json("Wedge", {20, 0}, "[{\"type\": \"PolygonShape\"}]")}));
  auto& box = w.get<BoxShape>("Box");
  box.set_size({4, 1});
  // The half width goes from 0.5 to 2, so 1.8 is inside only after the change. No step runs in
  // between: the query has to see the new size by itself.
  EXPECT_EQ(w.physics().shapes_at_point({1.8f, 0}).size(), 1u) << "rebuilt at the new size";
  box.set_size({0, 1});
  EXPECT_TRUE(w.logged("Box: BoxShape: ignored a box size outside 0.01 to 100000"));
  // A refused size leaves the former one in place; it is not clamped to the range.
  EXPECT_EQ(box.size().width, 4.0f);
  auto& ball = w.get<CircleShape>("Ball");
  ball.set_radius(-2);
  EXPECT_TRUE(w.logged("Ball: CircleShape: ignored a radius"));
  ball.set_radius(2);
  // The ball now spans 8 to 12 across; with its old radius of 0.5 it would end at 10.5.
  EXPECT_EQ(w.physics().shapes_at_point({11.8f, 0}).size(), 1u);
  auto& wedge = w.get<PolygonShape>("Wedge");
  wedge.set_points({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_TRUE(w.logged("Wedge: PolygonShape: ignored polygon points: the points lie on one line"));
  wedge.set_points({{-2, -2}, {2, -2}, {0, 2}});
  // Relative to the wedge this is (1.5, -1.5). The right side, from (2, -2) to (0, 2), is at x =
  // 1.75 at that height, so the point is just inside.
  EXPECT_EQ(w.physics().shapes_at_point({21.5f, -1.5f}).size(), 1u);
  w.steps(2);
}

TEST(ShapeContent, BodyOutsideThePhysicsRangeIsLeftOutWithALogLine) {
  // 1e7 is accepted when the scene loads; the range matters only when the body is to join the
  // physics world.
  PhysicsWorld w(arr({object_json("Lost", {1e7f, 0}, arr({body_json(), box_json({1, 1})}))}));
  w.steps(2);
  EXPECT_TRUE(w.logged("Lost: PhysicsBody: the object stands outside the physics world's range"));
  EXPECT_FALSE(w.get<PhysicsBody>("Lost").simulated());
  w.get<PhysicsBody>("Lost").add_impulse({1, 0});  // harmless on a body that is not there
  // The value is checked even though the body is not simulated at this point.
  w.get<PhysicsBody>("Lost").set_velocity({std::numeric_limits<float>::infinity(), 0});
  EXPECT_TRUE(w.logged("ignored a velocity that is not a finite number"));
  // Brought back within range, it joins the world with its collider.
  w.at("Lost").set_position({0, 0});
  w.steps(1);
  EXPECT_TRUE(w.get<PhysicsBody>("Lost").simulated());
  // The box reaches 0.5 to each side of this point, so the little it may fall in one step does not
  // matter.
  EXPECT_EQ(w.physics().shapes_at_point({0, 0}).size(), 1u);
}

}  // namespace
}  // namespace qv::test
