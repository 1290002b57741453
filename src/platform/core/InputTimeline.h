#pragma once
// A scripted sequence of player actions for the headless runner and for tests:
//   {"events": [{"t": 6.0, "pointer": "down", "world": [3.5, -2]},
//               {"t": 6.1, "pointer": "move", "screen": [800, 300]},
//               {"t": 6.4, "pointer": "up"},
//               {"t": 9, "key": "back"},
//               {"t": 10, "click": "Canvas/WinWindow/Retry"},
//               {"t": 11, "key": "space"},                        (pressed and let go)
//               {"t": 12, "key": "up", "state": "down"},          (held until "up")
//               {"t": 13, "pad": "a", "state": "down"},
//               {"t": 13, "pad_axis": "leftx", "value": 0.8},
//               {"t": 14, "pads": 1},                             (pads plugged in now)
//               {"t": 15, "controls": "let go"}]}                 (every key, button, stick)
// A pointer event may name its "finger" (0, the mouse or first finger, when left out).
// Key and pad names are those of platform/core/Controls.h.
// Times are seconds since the run began, counted unscaled so a paused game still gets input.
// Systems may add their own event kinds ("ad": ...); the timeline keeps every event it does not
// handle itself for them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/InputState.h"
#include "platform/core/Vec2.h"

namespace qv {

struct TimelineEvent {
  double t = 0.0;
  enum class Kind { pointer_down, pointer_move, pointer_up, key_back, click, key, pad, pad_axis, pads, let_go, other } kind = Kind::other;
  // Keys and pad buttons: pressed and let go in one frame, held down, or let go.
  enum class State { press, down, up } state = State::press;
  int control = 0;     // the Key, PadButton or PadAxis; a pointer's finger; the number of pads
  float value = 0.0f;  // a pad axis's position
  std::optional<Vec2> world;
  std::optional<Vec2> screen;
  std::string path;     // click target
  nlohmann::json raw;   // the event as written, for systems' own kinds
  std::string where;    // "/events/3", for messages
};

class InputTimeline {
 public:
  // Throws ContentError naming `shown_as` and the event's path. `extra_kinds` are the keys of
  // event kinds that other systems handle (e.g. "ad").
  static InputTimeline parse(const nlohmann::json& doc, const std::string& shown_as,
                             const std::vector<std::string>& extra_kinds = {});
  static InputTimeline load(const std::string& file, const std::vector<std::string>& extra_kinds = {});
  const std::vector<TimelineEvent>& events() const { return events_; }

 private:
  friend class TimelineInput;
  std::vector<TimelineEvent> events_;
};

// The timeline event that makes `call` again at time `t`, as InputTimeline::parse reads it: a
// recording of what a device backend did plays back as the very same calls.
nlohmann::json timeline_event(const InputCall& call, double t);

// Feeds a timeline into the runtime's input state during the input phase. Pointer events given
// in world units go through `world_to_screen` (the main camera's mapping).
class TimelineInput final : public EngineSystem {
 public:
  using Handler = std::function<void(Runtime&, const TimelineEvent&)>;
  explicit TimelineInput(InputTimeline timeline) : timeline_(std::move(timeline)) {}
  void set_world_to_screen(std::function<std::optional<Vec2>(const Runtime&, Vec2)> fn) { world_to_screen_ = std::move(fn); }
  // Called for events of a kind the timeline does not handle itself.
  void add_handler(std::string key, Handler handler) { handlers_.emplace_back(std::move(key), std::move(handler)); }
  // Adds events to play after those already given (a solver extends a run shot by shot). Events
  // timed before the latest one already played are played at the next input phase.
  void append(const InputTimeline& more);
  void poll_input(Runtime& rt) override;

 private:
  void apply(Runtime& rt, const TimelineEvent& e);
  InputTimeline timeline_;
  size_t next_ = 0;
  std::function<std::optional<Vec2>(const Runtime&, Vec2)> world_to_screen_;
  std::vector<std::pair<std::string, Handler>> handlers_;
};

}  // namespace qv
