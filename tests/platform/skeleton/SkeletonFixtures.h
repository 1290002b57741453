/*
 * Gives the skeleton tests a ready-made arm as JSON text, a loader that turns such text into
 * shared, read-only skeleton data, and an angle measure for aim checks. A test loads the text,
 * builds an instance on the result, poses it, and compares the bones' world transforms with values
 * worked out by hand.
 */
#pragma once
// Small skeletons built from strings, so each test shows the bones it depends on.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/skeleton/SkeletonData.h"

namespace qv::test {

// root -> arm (at 1,0) -> hand (2 along the arm); target stands apart. One slot on the hand.
inline const char* const kArmSkeleton = R"({
  "version": 1,
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "position": [1, 0]},
    {"name": "hand", "parent": "arm", "position": [2, 0]},
    {"name": "target", "parent": "root", "position": [0, 5]}
  ],
  "slots": [
    {"name": "blade", "bone": "hand", "show": "dull",
     "sprites": {"dull": {"path": "art/dull.svg", "offset": [0.5, 0], "size": [1, 0.2]},
                 "shiny": {"path": "art/shiny.svg", "size": [1, 0.2]}}}
  ],
  "animations": {
    "raise": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "hold90": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 90}]}}},
    "lower": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": -30}]}}},
    "near_half": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 170}]}}},
    "other_half": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": -170}]}}},
    "slide": {"duration": 2, "bones": {"hand": {"move": [{"time": 0, "offset": [0, 0]}, {"time": 2, "offset": [0, 4]}]}}},
    "shine": {"duration": 1, "slots": {"blade": [{"time": 0.5, "show": "shiny"}]}},
    "hide": {"duration": 1, "slots": {"blade": [{"time": 0, "show": null}]}}
  }
})";

// Instances and animation states can share the returned data, since it is const; pose changes
// belong to the instance.
inline std::shared_ptr<const SkeletonData> load(const std::string& text, const std::string& name = "test.json") {
  return SkeletonData::parse(text, name);
}

// Unsigned angle in degrees, 0 to 180, so the argument order does not matter. Neither vector needs
// normalising, because length scales cross and dot alike: (1, 0) against (0, 2) is atan2(2, 0), or
// 90. Opposite directions give 180, so an axis pointing backwards is not taken for aligned.
inline float angle_between(Vec2 a, Vec2 b) {
  return std::fabs(std::atan2(cross(a, b), dot(a, b))) * kRadToDeg;
}

}  // namespace qv::test
