/*
 * Turns a JSON list of timed player actions into calls on the runtime's input state, and turns
 * such calls back into JSON. Parsing checks each event and sorts the list by time; TimelineInput
 * then walks it with the cursor next_, applying what has come due in each input phase. Pointer,
 * key and pad events end in InputState, a click goes straight to the Clickable, and other kinds go
 * to handlers registered by key. A malformed document throws ContentError before anything plays,
 * while a click or world point that cannot be resolved during play is logged and the run goes on.
 */
#include "platform/core/InputTimeline.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/Clickable.h"
#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace {

// Longer than any object path a scene can have; the log would otherwise repeat a huge text.
constexpr size_t kMaxPathLength = 1024;
// SDL's finger ids are cut to 31 bits on the way in; a pad count past this is no real machine.
constexpr int64_t kMaxFinger = 0x7fffffff;
constexpr int64_t kMaxPads = 64;

Vec2 point(const nlohmann::json& j, const std::string& shown, const std::string& where) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw ContentError(shown, where, "expected a point [x, y]");
  // Read as doubles and checked before narrowing: [1e39, 0] is refused here instead of being cast
  // to a float that cannot hold it.
  const double x = j[0].get<double>(), y = j[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7)
    throw ContentError(shown, where, "point out of range");
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Only a missing "state" means a full press; null or a number equals neither word and is refused.
TimelineEvent::State press_state(const nlohmann::json& j, const std::string& shown, const std::string& where) {
  if (!j.contains("state")) return TimelineEvent::State::press;
  const auto& s = j["state"];
  if (s == "down") return TimelineEvent::State::down;
  if (s == "up") return TimelineEvent::State::up;
  throw ContentError(shown, where + "/state", "expected \"down\" or \"up\" (leave it out for a press and release)");
}

// Returns the enum value as an int: apply casts it back to the enum, and timeline_event indexes
// the name table with the same number, so enum and table must keep the same order.
template <class E, size_t N>
int control(const nlohmann::json& j, const std::array<std::string_view, N>& names, const std::string& shown, const std::string& where,
            const char* what) {
  if (j.is_string())
    if (auto c = control_from_name<E>(j.get<std::string>(), names)) return static_cast<int>(*c);
  // "back" is named apart from the table because parse handles it before looking a key up here.
  throw ContentError(shown, where, std::string("unknown ") + what + "; expected " + (std::is_same_v<E, Key> ? "\"back\" or " : "") + "one of " +
                                      control_names(names));
}

}  // namespace

InputTimeline InputTimeline::parse(const nlohmann::json& doc, const std::string& shown, const std::vector<std::string>& extra_kinds) {
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    throw ContentError(shown, "/events", "expected {\"events\": [...]}");
  InputTimeline tl;
  const auto& list = doc["events"];
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "/events/" + std::to_string(i);
    const auto& j = list[i];
    if (!j.is_object()) throw ContentError(shown, where, "expected an event object");
    TimelineEvent e;
    // Holds the index in the document, taken before the sort below, so a message during play still
    // points at the event as written.
    e.where = where;
    e.raw = j;
    if (!j.contains("t") || !j["t"].is_number()) throw ContentError(shown, where + "/t", "an event needs a time \"t\" in seconds");
    e.t = j["t"].get<double>();
    if (!std::isfinite(e.t) || e.t < 0 || e.t > 1e6) throw ContentError(shown, where + "/t", "time out of range");
    // The first key found in this chain decides the kind: an event with both "key" and "pad" is a
    // key event and its "pad" is ignored. Extra kinds are looked at last, so they cannot take over
    // a built-in name.
    if (j.contains("pointer")) {
      const auto& p = j["pointer"];
      const std::string phase = p.is_string() ? p.get<std::string>() : "";
      if (phase == "down") e.kind = TimelineEvent::Kind::pointer_down;
      else if (phase == "move") e.kind = TimelineEvent::Kind::pointer_move;
      else if (phase == "up") e.kind = TimelineEvent::Kind::pointer_up;
      else throw ContentError(shown, where + "/pointer", "expected \"down\", \"move\" or \"up\"");
      if (j.contains("world")) e.world = point(j["world"], shown, where + "/world");
      if (j.contains("screen")) e.screen = point(j["screen"], shown, where + "/screen");
      if (e.world && e.screen) throw ContentError(shown, where, "give \"world\" or \"screen\", not both");
      // Only an up may come without a point; it then lets go wherever the pointer is.
      if (e.kind != TimelineEvent::Kind::pointer_up && !e.world && !e.screen)
        throw ContentError(shown, where, "a pointer event needs a \"world\" or \"screen\" point");
      if (j.contains("finger")) {
        const auto& f = j["finger"];
        // The integer test comes first because get would quietly truncate 1.5 to 1. A value too
        // big for int64, such as 18446744073709551615, turns into -1 in get and is caught by the
        // lower bound.
        if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > kMaxFinger)
          throw ContentError(shown, where + "/finger", "expected a finger number from 0 to " + std::to_string(kMaxFinger));
        e.control = static_cast<int>(f.get<int64_t>());
      }
    } else if (j.contains("key")) {
      // Taken before the table lookup, and press_state is not called, so a "state" beside "back"
      // has no effect.
      if (j["key"] == "back") {
        e.kind = TimelineEvent::Kind::key_back;
      } else {
        e.kind = TimelineEvent::Kind::key;
        e.control = control<Key>(j["key"], kKeyNames, shown, where + "/key", "key");
        e.state = press_state(j, shown, where);
      }
    } else if (j.contains("pad")) {
      e.kind = TimelineEvent::Kind::pad;
      e.control = control<PadButton>(j["pad"], kPadButtonNames, shown, where + "/pad", "pad button");
      e.state = press_state(j, shown, where);
    } else if (j.contains("pad_axis")) {
      e.kind = TimelineEvent::Kind::pad_axis;
      e.control = control<PadAxis>(j["pad_axis"], kPadAxisNames, shown, where + "/pad_axis", "pad axis");
      if (!j.contains("value") || !j["value"].is_number() || !std::isfinite(j["value"].get<double>()) || std::fabs(j["value"].get<double>()) > 1.0)
        throw ContentError(shown, where + "/value", "a pad axis needs a \"value\" from -1 to 1");
      e.value = j["value"].get<float>();
    } else if (j.contains("pads")) {
      const auto& n = j["pads"];
      if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > kMaxPads)
        throw ContentError(shown, where + "/pads", "expected the number of pads plugged in, 0 to " + std::to_string(kMaxPads));
      e.kind = TimelineEvent::Kind::pads;
      e.control = static_cast<int>(n.get<int64_t>());
    } else if (j.contains("controls")) {
      if (j["controls"] != "let go") throw ContentError(shown, where + "/controls", "expected \"let go\"");
      e.kind = TimelineEvent::Kind::let_go;
    } else if (j.contains("click")) {
      if (!j["click"].is_string() || j["click"].get<std::string>().empty() || j["click"].get<std::string>().size() > kMaxPathLength)
        throw ContentError(shown, where + "/click", "expected the path of a button");
      e.kind = TimelineEvent::Kind::click;
      e.path = j["click"].get<std::string>();
    } else {
      bool known = false;
      for (const auto& k : extra_kinds) known = known || j.contains(k);
      if (!known) throw ContentError(shown, where, "unknown event; expected \"pointer\", \"key\", \"pad\", \"pad_axis\", \"pads\", \"controls\" or \"click\"");
      e.kind = TimelineEvent::Kind::other;
    }
    tl.events_.push_back(std::move(e));
  }
  // Stable, so a down and an up both at 2.5 play in the order written; a plain sort could swap
  // them and leave the key held.
  std::stable_sort(tl.events_.begin(), tl.events_.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  return tl;
}

InputTimeline InputTimeline::load(const std::string& file, const std::vector<std::string>& extra_kinds) {
  return parse(read_json_file(file, file, json_limits::timeline), file, extra_kinds);
}

nlohmann::json timeline_event(const InputCall& c, double t) {
  nlohmann::json j{{"t", t}};
  auto pointer = [&](const char* phase, bool at) {
    j["pointer"] = phase;
    if (at) j["screen"] = {c.at.x, c.at.y};
    // Left out for finger 0, which parse assumes when the member is missing.
    if (c.finger != 0) j["finger"] = c.finger;
  };
  // Written for both directions: without it parse would read a press, and a recorded hold would be
  // let go in the same frame.
  auto state = [&] { j["state"] = c.down ? "down" : "up"; };
  switch (c.kind) {
    case InputCall::Kind::press: pointer("down", true); break;
    case InputCall::Kind::move: pointer("move", true); break;
    // A release call carries no real position, only a default one; written as "screen" it would
    // make apply move the pointer there before letting go.
    case InputCall::Kind::release: pointer("up", false); break;
    case InputCall::Kind::back: j["key"] = "back"; break;
    case InputCall::Kind::key:
      j["key"] = std::string(kKeyNames[static_cast<size_t>(c.control)]);
      state();
      break;
    case InputCall::Kind::pad_button:
      j["pad"] = std::string(kPadButtonNames[static_cast<size_t>(c.control)]);
      state();
      break;
    case InputCall::Kind::pad_axis:
      j["pad_axis"] = std::string(kPadAxisNames[static_cast<size_t>(c.control)]);
      j["value"] = c.value;
      break;
    // InputCall carries the count in its float value, while a TimelineEvent keeps it in control.
    case InputCall::Kind::pads: j["pads"] = static_cast<int>(c.value); break;
    case InputCall::Kind::let_go: j["controls"] = "let go"; break;
  }
  return j;
}

// With events at 1 and 5 and the first played, appending one at 3 gives 1, 5, 3, and sorting from
// next_ gives 1, 3, 5. At equal times, events already waiting go before the appended ones.
void TimelineInput::append(const InputTimeline& more) {
  auto& list = timeline_.events_;
  list.insert(list.end(), more.events().begin(), more.events().end());
  // Only the part not yet played is put in time order; what was played stays played.
  std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(next_), list.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
}

void TimelineInput::poll_input(Runtime& rt) {
  // Stops at the first event not yet due, which is why the unplayed part must stay sorted. The
  // slack matches run_for's: an event at 1.0 plays in a frame whose time summed to
  // 0.9999999999999999, not one frame later.
  while (next_ < timeline_.events().size() && timeline_.events()[next_].t <= rt.unscaled_time() + 1e-9) {
    apply(rt, timeline_.events()[next_]);
    ++next_;
  }
}

void TimelineInput::apply(Runtime& rt, const TimelineEvent& e) {
  // World points are mapped when the event plays, not when it is parsed, so the mapping sees the
  // runtime as it is in this frame. An empty result makes the caller skip the press or move.
  auto screen_of = [&](const TimelineEvent& ev) -> std::optional<Vec2> {
    if (ev.screen) return ev.screen;
    if (!ev.world) return rt.input().pointer_position();
    if (world_to_screen_)
      if (auto s = world_to_screen_(rt, *ev.world)) return s;
    rt.log().write("Input " + ev.where + ": a world point needs a main camera in the scene; event skipped");
    return std::nullopt;
  };
  switch (e.kind) {
    case TimelineEvent::Kind::pointer_down:
      if (auto s = screen_of(e)) rt.input().press(*s, e.control);
      break;
    case TimelineEvent::Kind::pointer_move:
      if (auto s = screen_of(e)) rt.input().move(*s, e.control);
      break;
    case TimelineEvent::Kind::pointer_up:
      // release takes no position, so a given point is reached by a move first. If a world point
      // cannot be mapped only the move is dropped; the release still happens and the pointer does
      // not stay held.
      if (e.world || e.screen)
        if (auto s = screen_of(e)) rt.input().move(*s, e.control);
      rt.input().release(e.control);
      break;
    case TimelineEvent::Kind::pads: rt.input().set_pads_connected(e.control); break;
    case TimelineEvent::Kind::let_go: rt.input().release_controls(); break;
    case TimelineEvent::Kind::key_back: rt.input().press_back(); break;
    case TimelineEvent::Kind::key: {
      const Key k = static_cast<Key>(e.control);
      // A press passes both tests, so the key reads as went down and went up in this frame but not
      // as held; "down" runs only the first line and "up" only the second.
      if (e.state != TimelineEvent::State::up) rt.input().key(k, true);
      if (e.state != TimelineEvent::State::down) rt.input().key(k, false);
      break;
    }
    case TimelineEvent::Kind::pad: {
      // A pad event implies a pad, so a timeline need not plug one in first. An observer sees this
      // extra call before the button, and it also undoes an earlier "pads": 0.
      if (rt.input().pads_connected() == 0) rt.input().set_pads_connected(1);
      const PadButton b = static_cast<PadButton>(e.control);
      if (e.state != TimelineEvent::State::up) rt.input().pad_button(b, true);
      if (e.state != TimelineEvent::State::down) rt.input().pad_button(b, false);
      break;
    }
    case TimelineEvent::Kind::pad_axis:
      if (rt.input().pads_connected() == 0) rt.input().set_pads_connected(1);
      rt.input().pad_axis(static_cast<PadAxis>(e.control), e.value); break;
    case TimelineEvent::Kind::click: {
      SceneObject* target = rt.find_path(e.path);
      Clickable* button = nullptr;
      // The first Clickable among the components wins; when none matches, the last failed cast
      // leaves button null.
      if (target)
        for (const auto& c : target->components())
          if ((button = dynamic_cast<Clickable*>(c.get()))) break;
      // The null tests must stay ahead of the later ones, which dereference target and button. The
      // click bypasses InputState, so pointer position and last device stay as they were.
      if (!target) rt.log().write("Input " + e.where + ": no object at \"" + e.path + "\"");
      else if (!button) rt.log().write("Input " + e.where + ": \"" + e.path + "\" is not a button");
      else if (!target->active_in_hierarchy()) rt.log().write("Input " + e.where + ": \"" + e.path + "\" is hidden");
      else if (!button->interactable()) rt.log().write("Input " + e.where + ": \"" + e.path + "\" is not interactable");
      else button->click();
      break;
    }
    case TimelineEvent::Kind::other:
      // Each handler whose key occurs in the event runs, in the order added, so an event with two
      // extra keys can reach two handlers; with no match the event passes without a log line.
      for (const auto& [key, handler] : handlers_)
        if (e.raw.contains(key)) handler(rt, e);
      break;
  }
}

}  // namespace qv
