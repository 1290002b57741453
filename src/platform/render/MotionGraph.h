#pragma once
// The content of a MotionPlayer: named states made of keyframed tracks, boolean parameters, and
// transitions between states that fire on those parameters. Written in a component's fields:
//
//   "motion": {
//     "initial": "idle",
//     "parameters": {"open": false},
//     "states": {
//       "idle":  {"loop": true, "tracks": [
//                  {"target": ".", "property": "rotation", "keys": [[0, 0], [0.5, 8], [1, 0]]}]},
//       "shake": {"length": 0.4, "tracks": [
//                  {"target": "Leaf", "property": "color", "keys": [[0, "#ffffff"], [0.4, [1, 1, 1, 0]]]},
//                  {"target": ".", "property": "sprite", "keys": [[0, "art/branch.svg"], [0.2, "art/leaf.svg"]]}]}
//     },
//     "transitions": [{"from": "idle", "to": "shake", "when": {"open": true}},
//                     {"from": "shake", "to": "idle", "at_end": true}]
//   }
//
// Properties: "position" and "scale" ([x, y]; scale also takes one number), "rotation"
// (degrees), "color" and "alpha" (of the target's SpriteVisual, UiPicture, TextLabel or
// LineVisual), "sprite" (of its SpriteVisual or UiPicture) and "active". Position, rotation and
// scale are local values. Numbers, vectors and colours blend linearly between keys unless the
// track says "step": true; sprites and "active" always step. A state lasts "length" seconds, or
// up to its last key when no length is given; "loop" starts it over. Transitions are tried in
// order once per update; "from": "*" means any state, "at_end" waits for a state that does not
// loop to reach its end. Everything is checked when the content is compiled, so a bad motion
// is a content error naming the file and the JSON path.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Refs.h"
#include "platform/core/Vec2.h"

namespace qv {

class CompileContext;

enum class MotionProperty { position, rotation, scale, color, alpha, sprite, active };

struct MotionKey {
  float t = 0.0f;
  Vec2 vec;
  float number = 0.0f;
  Color color;
  SpriteRef sprite;
  bool flag = false;
};

struct MotionTrack {
  std::string target;  // "." or a path below the player's object, "Arm/Hand"
  MotionProperty property = MotionProperty::position;
  bool step = false;
  std::vector<MotionKey> keys;  // at least one, times strictly increasing
};

struct MotionState {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<MotionTrack> tracks;
};

struct MotionCondition {
  int parameter = 0;
  bool value = false;
};

struct MotionTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<MotionCondition> when;
  bool at_end = false;
};

struct MotionGraph {
  std::vector<MotionState> states;
  std::vector<std::string> parameters;
  std::vector<bool> defaults;
  std::vector<MotionTransition> transitions;
  int initial = -1;  // -1: no state until one is played

  int state_index(const std::string& name) const;
  int parameter_index(const std::string& name) const;

  // The track's value at time t (clamped to its keys): the key before t when stepping, else a
  // blend of the two keys around t.
  static MotionKey sample(const MotionTrack& track, float t);

  // Reads a motion; every error goes through cx.fail with its JSON path.
  static std::shared_ptr<const MotionGraph> compile(const nlohmann::json& j, const std::string& path, CompileContext& cx);
};

// The field type: a compiled motion shared by every copy of the content that names it.
struct MotionGraphHandle {
  std::shared_ptr<const MotionGraph> graph;
};

}  // namespace qv
