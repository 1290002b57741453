/*
 * Compiles a motion written in JSON into a graph of states, tracks and keys, and works out a
 * track's value at a given time. compile goes from the top down through parse_track and parse_key,
 * and stops at the first mistake by giving cx.fail the JSON path of the value at fault. Names of
 * states and parameters become indices into the graph's vectors, so those vectors must keep their
 * order afterwards. The rule checked here, non-empty keys with strictly rising times, is what
 * sample counts on when it blends two neighbours.
 */
#include "platform/render/MotionGraph.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace qv {

namespace {

// Rejects misspelt keys that would otherwise be ignored in silence: "lop" in a state fails at that
// key's path with the list length, loop, tracks. "comment" is let through in each object checked,
// so files can carry notes.
void only_keys(const json& j, const std::string& path, CompileContext& cx, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : j.items()) {
    if (key == "comment") continue;
    bool ok = false;
    for (const char* a : allowed) ok = ok || key == a;
    if (!ok) {
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      cx.fail(path + "/" + key, "unknown key \"" + key + "\"; expected one of " + list);
    }
  }
}

bool parse_property(const std::string& s, MotionProperty& out) {
  static const std::pair<const char*, MotionProperty> names[] = {
      {"position", MotionProperty::position}, {"rotation", MotionProperty::rotation}, {"scale", MotionProperty::scale},
      {"color", MotionProperty::color},       {"alpha", MotionProperty::alpha},       {"sprite", MotionProperty::sprite},
      {"active", MotionProperty::active}};
  for (const auto& [n, p] : names)
    if (s == n) {
      out = p;
      return true;
    }
  return false;
}

Vec2 parse_vec2(const json& v, const std::string& path, CompileContext& cx) {
  if (!v.is_array() || v.size() != 2) detail::wrong_kind(cx, path, "a vector [x, y]", v);
  return {detail::to_float(v[0], path + "/0", cx), detail::to_float(v[1], path + "/1", cx)};
}

// Reads one key in either form. Only the member of MotionKey that the property uses is filled: vec
// for position and scale, number for rotation and alpha, and color, sprite or flag for the others.
// The rest keep their defaults.
MotionKey parse_key(const json& k, MotionProperty prop, const std::string& path, CompileContext& cx) {
  const json* tv = nullptr;
  const json* vv = nullptr;
  std::string vpath;
  if (k.is_array() && k.size() == 2) {
    tv = &k[0];
    vv = &k[1];
    vpath = path + "/1";
  } else if (k.is_object() && k.contains("t") && k.contains("v")) {
    only_keys(k, path, cx, {"t", "v"});
    tv = &k["t"];
    vv = &k["v"];
    vpath = path + "/v";
  } else {
    // cx.fail must not return: tv and vv are still null here and are read right below.
    cx.fail(path, "a key is [time, value] or {\"t\": time, \"v\": value}");
  }
  MotionKey key;
  key.t = detail::to_float(*tv, k.is_array() ? path + "/0" : path + "/t", cx);
  if (key.t < 0.0f) cx.fail(k.is_array() ? path + "/0" : path + "/t", "key times start at 0");
  const json& v = *vv;
  switch (prop) {
    case MotionProperty::position:
      key.vec = parse_vec2(v, vpath, cx);
      break;
    case MotionProperty::scale:
      // One number scales both axes: 2 becomes {2, 2}.
      if (v.is_number()) {
        const float s = detail::to_float(v, vpath, cx);
        key.vec = {s, s};
      } else {
        key.vec = parse_vec2(v, vpath, cx);
      }
      break;
    case MotionProperty::rotation:
      key.number = detail::to_float(v, vpath, cx);
      break;
    case MotionProperty::alpha:
      key.number = detail::to_float(v, vpath, cx);
      if (key.number < 0.0f || key.number > 1.0f) cx.fail(vpath, "alpha goes from 0 to 1");
      break;
    case MotionProperty::color:
      key.color = detail::parse_color(v, vpath, cx);
      break;
    case MotionProperty::sprite:
      if (!v.is_string()) detail::wrong_kind(cx, vpath, "a sprite path", v);
      // Looking for the file now makes a wrong path fail at compile time, not when the key is
      // first played.
      if (!cx.sprite_exists(v.get<std::string>())) cx.fail(vpath, "no sprite file \"" + v.get<std::string>() + "\" in the content folder");
      key.sprite = SpriteRef{v.get<std::string>()};
      break;
    case MotionProperty::active:
      if (!v.is_boolean()) detail::wrong_kind(cx, vpath, "true or false", v);
      key.flag = v.get<bool>();
      break;
  }
  return key;
}

MotionTrack parse_track(const json& j, const std::string& path, CompileContext& cx) {
  if (!j.is_object()) detail::wrong_kind(cx, path, "a track {\"target\", \"property\", \"keys\"}", j);
  only_keys(j, path, cx, {"target", "property", "keys", "step"});
  MotionTrack track;
  if (j.contains("target")) {
    if (!j["target"].is_string() || j["target"].get<std::string>().empty()) cx.fail(path + "/target", "expected \".\" or the path of a child");
    track.target = j["target"].get<std::string>();
    // Brings the spellings of a path down to one: "./arm" becomes "arm", while "./" is cut to
    // nothing and then becomes ".", the same as leaving the target out.
    if (track.target.rfind("./", 0) == 0) track.target = track.target.substr(2);
    if (track.target.empty()) track.target = ".";
    // Checked against the objects of this file; the player finds them again by path at run time.
    if (track.target != ".") cx.locate("./" + track.target, path + "/target");
  } else {
    track.target = ".";
  }
  // The property is settled before the keys are read, since it decides what parse_key accepts as a
  // value.
  if (!j.contains("property") || !j["property"].is_string() || !parse_property(j["property"].get<std::string>(), track.property))
    cx.fail(path + "/property", "expected one of position, rotation, scale, color, alpha, sprite, active");
  if (j.contains("step")) {
    if (!j["step"].is_boolean()) detail::wrong_kind(cx, path + "/step", "true or false", j["step"]);
    track.step = j["step"].get<bool>();
  }
  // Sprites and flags have no value in between, so these tracks step even when the file says
  // "step": false.
  if (track.property == MotionProperty::sprite || track.property == MotionProperty::active) track.step = true;
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) cx.fail(path + "/keys", "a track needs a non-empty array of keys");
  const json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string kp = path + "/keys/" + std::to_string(i);
    MotionKey key = parse_key(keys[i], track.property, kp, cx);
    // Equal times are refused as well: sample divides by the gap between neighbours, and two keys
    // at 0.5 would make it 0.
    if (!track.keys.empty() && !(key.t > track.keys.back().t)) cx.fail(kp, "key times must increase");
    track.keys.push_back(std::move(key));
  }
  return track;
}

}  // namespace

// Returns -1 for an unknown name. In a transition's `from` the same -1 stands for "*", so compile
// has to tell the two apart.
int MotionGraph::state_index(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index fits `defaults` too, as compile adds to both vectors together.
int MotionGraph::parameter_index(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i] == name) return static_cast<int>(i);
  return -1;
}

// Outside the keys the nearest end key is returned whole, so a track holds its first value before
// them and its last after them; a single key is constant. In between, the two neighbours are
// blended, or the earlier one is returned for a step track. With number 0 at t = 0 and 10 at t =
// 2, t = 0.5 gives f = 0.25 and 2.5.
MotionKey MotionGraph::sample(const MotionTrack& track, float t) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  if (t <= keys.front().t) return keys.front();
  // After this return t is below the last key's time, so the search below stops inside the vector.
  // Its <= makes a step track switch exactly at a key's time, not just after.
  if (t >= keys.back().t) return keys.back();
  // The first key after t; keys are few, a linear search is the fastest.
  size_t i = 1;
  while (keys[i].t <= t) ++i;
  const MotionKey& a = keys[i - 1];
  const MotionKey& b = keys[i];
  if (track.step) return a;
  const float f = (t - a.t) / (b.t - a.t);
  // Starts as a copy of the earlier key so that sprite and flag, which are not blended, come from
  // it. The other values are blended whatever the property; those it does not use hold defaults at
  // both ends.
  MotionKey out = a;
  out.t = t;
  out.vec = a.vec + (b.vec - a.vec) * f;
  out.number = a.number + (b.number - a.number) * f;
  out.color = {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
               a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
  return out;
}

// Parameters and states are read before "initial" and "transitions", which refer to them by name;
// their order in the file does not matter. The result is handed out as const, so holders can share
// one graph.
std::shared_ptr<const MotionGraph> MotionGraph::compile(const json& j, const std::string& path, CompileContext& cx) {
  if (!j.is_object()) detail::wrong_kind(cx, path, "a motion {\"states\": {...}}", j);
  only_keys(j, path, cx, {"initial", "parameters", "states", "transitions"});
  auto g = std::make_shared<MotionGraph>();

  if (j.contains("parameters")) {
    const json& ps = j["parameters"];
    if (!ps.is_object()) detail::wrong_kind(cx, path + "/parameters", "an object of {\"name\": true/false}", ps);
    for (const auto& [name, value] : ps.items()) {
      if (!value.is_boolean()) detail::wrong_kind(cx, path + "/parameters/" + name, "true or false", value);
      g->parameters.push_back(name);
      g->defaults.push_back(value.get<bool>());
    }
  }

  if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
    cx.fail(path + "/states", "a motion needs an object of named states");
  for (const auto& [name, sj] : j["states"].items()) {
    const std::string sp = path + "/states/" + name;
    if (!sj.is_object()) detail::wrong_kind(cx, sp, "a state {\"tracks\": [...]}", sj);
    only_keys(sj, sp, cx, {"length", "loop", "tracks"});
    MotionState state;
    state.name = name;
    if (sj.contains("tracks")) {
      if (!sj["tracks"].is_array()) detail::wrong_kind(cx, sp + "/tracks", "an array of tracks", sj["tracks"]);
      for (size_t i = 0; i < sj["tracks"].size(); ++i)
        state.tracks.push_back(parse_track(sj["tracks"][i], sp + "/tracks/" + std::to_string(i), cx));
    }
    float last = 0.0f;
    // Without a "length" a state lasts until its latest key: tracks ending at 0.4 and 0.75 give
    // 0.75, no tracks give 0. back() needs no check, as parse_track refuses empty keys.
    for (const auto& tr : state.tracks) last = std::max(last, tr.keys.back().t);
    state.length = last;
    if (sj.contains("length")) {
      state.length = detail::to_float(sj["length"], sp + "/length", cx);
      if (state.length < 0.0f) cx.fail(sp + "/length", "a length cannot be negative");
    }
    if (sj.contains("loop")) {
      if (!sj["loop"].is_boolean()) detail::wrong_kind(cx, sp + "/loop", "true or false", sj["loop"]);
      state.loop = sj["loop"].get<bool>();
    }
    // A state whose only key is at 0 has length 0, so looping it needs an explicit "length".
    if (state.loop && !(state.length > 0.0f)) cx.fail(sp + "/loop", "a looping state needs a length above 0");
    g->states.push_back(std::move(state));
  }

  if (j.contains("initial")) {
    if (!j["initial"].is_string()) detail::wrong_kind(cx, path + "/initial", "a state name", j["initial"]);
    g->initial = g->state_index(j["initial"].get<std::string>());
    if (g->initial < 0) cx.fail(path + "/initial", "no state \"" + j["initial"].get<std::string>() + "\"");
  }

  if (j.contains("transitions")) {
    const json& ts = j["transitions"];
    if (!ts.is_array()) detail::wrong_kind(cx, path + "/transitions", "an array of transitions", ts);
    for (size_t i = 0; i < ts.size(); ++i) {
      const std::string tp = path + "/transitions/" + std::to_string(i);
      const json& tj = ts[i];
      if (!tj.is_object()) detail::wrong_kind(cx, tp, "a transition {\"from\", \"to\", \"when\"}", tj);
      only_keys(tj, tp, cx, {"from", "to", "when", "at_end"});
      MotionTransition tr;
      if (!tj.contains("from") || !tj["from"].is_string()) cx.fail(tp + "/from", "expected a state name or \"*\"");
      const std::string from = tj["from"].get<std::string>();
      // "*" is taken before any lookup, so a state of that name cannot be meant here; the test
      // below leaves out the wildcard's own -1.
      tr.from = from == "*" ? -1 : g->state_index(from);
      if (from != "*" && tr.from < 0) cx.fail(tp + "/from", "no state \"" + from + "\"");
      if (!tj.contains("to") || !tj["to"].is_string()) cx.fail(tp + "/to", "expected a state name");
      tr.to = g->state_index(tj["to"].get<std::string>());
      if (tr.to < 0) cx.fail(tp + "/to", "no state \"" + tj["to"].get<std::string>() + "\"");
      if (tj.contains("when")) {
        const json& w = tj["when"];
        if (!w.is_object()) detail::wrong_kind(cx, tp + "/when", "an object of {\"parameter\": true/false}", w);
        for (const auto& [name, value] : w.items()) {
          const int p = g->parameter_index(name);
          if (p < 0) cx.fail(tp + "/when/" + name, "no parameter \"" + name + "\"; declare it under \"parameters\"");
          if (!value.is_boolean()) detail::wrong_kind(cx, tp + "/when/" + name, "true or false", value);
          tr.when.push_back({p, value.get<bool>()});
        }
      }
      if (tj.contains("at_end")) {
        if (!tj["at_end"].is_boolean()) detail::wrong_kind(cx, tp + "/at_end", "true or false", tj["at_end"]);
        tr.at_end = tj["at_end"].get<bool>();
      }
      // An empty "when" counts as none; without either trigger nothing would say when to make the
      // transition.
      if (tr.when.empty() && !tr.at_end) cx.fail(tp, "a transition needs a \"when\" condition or \"at_end\": true");
      g->transitions.push_back(std::move(tr));
    }
  }
  return g;
}

}  // namespace qv
