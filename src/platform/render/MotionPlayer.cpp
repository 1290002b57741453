/*
 * Turns a compiled motion graph into movement: a state index and a time within that state become
 * values written to the object and its descendants. Playing a state or setting a parameter only
 * records the wish, and advance() acts on it in a fixed order: move the time, take at most one
 * transition, write the pose. The order lets a state entered by a transition show its start in the
 * same update. Parameters live per player in params_, filled from the graph's defaults whenever
 * its size does not match the graph.
 */
#include "platform/render/MotionPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LineVisual.h"
#include "platform/render/SpriteVisual.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"

namespace qv {

// Only MotionPlayer takes a motion field, so the codec lives beside its description.
template <>
struct FieldCodec<MotionGraphHandle> {
  static constexpr const char* kind = "motion";
  static Setter<MotionGraphHandle> compile(const json& j, const std::string& p, CompileContext& cx) {
    return constant_setter(MotionGraphHandle{MotionGraph::compile(j, p, cx)});
  }
};

// Content calls carry a single argument here, so set_bool is offered as two methods that each fix
// the value, and Play goes through a wrapper that drops play()'s result.
void MotionPlayer::describe(TypeBuilder<MotionPlayer>& t) {
  t.field("motion", &MotionPlayer::motion)
      .field("speed", &MotionPlayer::speed)
      .field("play_on_start", &MotionPlayer::play_on_start)
      .field("play_on_enable", &MotionPlayer::play_on_enable)
      .field("reducible", &MotionPlayer::reducible)
      .field("unscaled", &MotionPlayer::unscaled)
      .method("Play", &MotionPlayer::play_by_name)
      .method("SetTrue", &MotionPlayer::set_true)
      .method("SetFalse", &MotionPlayer::set_false);
}

namespace {

// The first component found wins, in this order. LineVisual is left out because it has two
// colours, one for each end; apply_pose handles it separately.
Color* color_of(SceneObject& o) {
  if (auto* s = o.get_component<SpriteVisual>()) return &s->color;
  if (auto* p = o.get_component<UiPicture>()) return &p->color;
  if (auto* t = o.get_component<TextLabel>()) return &t->color;
  return nullptr;
}

SpriteRef* sprite_of(SceneObject& o) {
  if (auto* s = o.get_component<SpriteVisual>()) return &s->sprite;
  if (auto* p = o.get_component<UiPicture>()) return &p->sprite;
  return nullptr;
}

}  // namespace

void MotionPlayer::on_create() {
  if (!motion.graph) return;
  params_ = motion.graph->defaults;
  // A state that is already set is kept, so the initial state does not override one entered
  // earlier.
  if (play_on_start && state_ < 0 && motion.graph->initial >= 0) enter(motion.graph->initial);
}

void MotionPlayer::on_enable() {
  // Unlike on_create this does not look at state_: enabling restarts the initial state even in the
  // middle of another one.
  if (play_on_enable && motion.graph && motion.graph->initial >= 0) enter(motion.graph->initial);
}

void MotionPlayer::warn_once(const std::string& what) { log_once(what, "MotionPlayer on " + object().path() + ": " + what); }

bool MotionPlayer::play(const std::string& name) {
  const int s = motion.graph ? motion.graph->state_index(name) : -1;
  if (s < 0) {
    warn_once("no state \"" + name + "\"");
    return false;
  }
  enter(s);
  return true;
}

void MotionPlayer::set_bool(const std::string& parameter, bool value) {
  const int p = motion.graph ? motion.graph->parameter_index(parameter) : -1;
  if (p < 0) {
    warn_once("no parameter \"" + parameter + "\"");
    return;
  }
  // Brings params_ to the graph's size before the write, so that p is a valid index.
  if (params_.size() != motion.graph->parameters.size()) params_ = motion.graph->defaults;
  params_[static_cast<size_t>(p)] = value;
}

bool MotionPlayer::get_bool(const std::string& parameter) const {
  const int p = motion.graph ? motion.graph->parameter_index(parameter) : -1;
  if (p < 0) return false;
  // A const read cannot fill params_, so it answers with the default that filling would give.
  if (params_.size() != motion.graph->parameters.size()) return motion.graph->defaults[static_cast<size_t>(p)];
  return params_[static_cast<size_t>(p)];
}

std::string MotionPlayer::state() const {
  if (!motion.graph || state_ < 0) return "";
  return motion.graph->states[static_cast<size_t>(state_)].name;
}

bool MotionPlayer::finished() const {
  if (!motion.graph || state_ < 0) return false;
  const auto& s = motion.graph->states[static_cast<size_t>(state_)];
  return !s.loop && time_ >= s.length;
}

// Only marks the state as entered. The targets change at the next apply_pose, and fresh_ keeps
// that update from skipping past time 0.
void MotionPlayer::enter(int s) {
  state_ = s;
  time_ = 0.0f;
  fresh_ = true;
}

void MotionPlayer::advance(double dt, bool reduced_motion) {
  const MotionGraph* g = motion.graph.get();
  if (!g) return;
  if (params_.size() != g->parameters.size()) params_ = g->defaults;
  if (state_ >= 0 && reduced_motion && reducible) {
    const auto& s = g->states[static_cast<size_t>(state_)];
    // With reduced motion a loop rests on its first pose, while any other state jumps to its end.
    // finished() is then true, so an at_end transition can fire in this same update.
    time_ = s.loop ? 0.0f : s.length;
    fresh_ = false;
  } else if (state_ >= 0 && !fresh_) {
    const auto& s = g->states[static_cast<size_t>(state_)];
    // A negative or non-finite speed counts as 0 and holds the state. With dt 0.016 and speed 2
    // the step is 0.032.
    const float step = static_cast<float>(dt) * (std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f);
    time_ += step;
    // The remainder is kept, so a loop does not lose time at the seam: with length 1, a time of
    // 1.03 becomes 0.03. A state that does not loop stops exactly at its length, which is what
    // finished() tests for.
    if (s.loop) time_ = std::fmod(time_, s.length);
    else time_ = std::min(time_, s.length);
  }
  fresh_ = false;
  // The first transition that passes wins, so their order is their priority. An "any state" one
  // can also fire while no state has been entered.
  for (const auto& tr : g->transitions) {
    if (tr.from >= 0 && tr.from != state_) continue;
    // "Any state" never re-enters the state it leads to, or it would restart every frame.
    if (tr.from < 0 && tr.to == state_) continue;
    bool ok = true;
    // An empty condition list passes, so such a transition fires at once unless at_end holds it
    // back.
    for (const auto& c : tr.when) ok = ok && params_[static_cast<size_t>(c.parameter)] == c.value;
    if (tr.at_end) ok = ok && finished();
    if (!ok) continue;
    enter(tr.to);
    fresh_ = false;  // the new state shows its start in this very update
    break;
  }
  apply_pose();
}

SceneObject* MotionPlayer::target_of(const std::string& path) {
  if (path == ".") return &object();
  return object().find_descendant(path);
}

void MotionPlayer::apply_pose() {
  if (state_ < 0) return;
  const auto& s = motion.graph->states[static_cast<size_t>(state_)];
  for (const auto& tr : s.tracks) {
    SceneObject* o = target_of(tr.target);
    if (!o) {
      warn_once("no child \"" + tr.target + "\" for state \"" + s.name + "\"");
      continue;
    }
    const MotionKey k = MotionGraph::sample(tr, time_);
    switch (tr.property) {
      case MotionProperty::position: o->set_local_position(k.vec); break;
      case MotionProperty::rotation: o->set_local_rotation(k.number); break;
      case MotionProperty::scale: o->set_local_scale(k.vec); break;
      case MotionProperty::active:
        // The track is sampled at every update, so set_active is called only when the value
        // differs.
        if (o->active_self() != k.flag) o->set_active(k.flag);
        break;
      case MotionProperty::color:
      case MotionProperty::alpha:
        // A line's colour is used only when the object has none of the components color_of knows.
        // An alpha track sets both ends alike but leaves their red, green and blue, so a gradient
        // survives a fade.
        if (auto* line = o->get_component<LineVisual>(); line && !color_of(*o)) {
          if (tr.property == MotionProperty::color) line->set_color(k.color);
          else line->color.a = line->end_color.a = k.number;
        } else if (Color* c = color_of(*o)) {
          if (tr.property == MotionProperty::color) *c = k.color;
          else c->a = k.number;
        } else {
          warn_once("\"" + tr.target + "\" has nothing with a colour");
        }
        break;
      case MotionProperty::sprite:
        if (SpriteRef* sp = sprite_of(*o)) *sp = k.sprite;
        else warn_once("\"" + tr.target + "\" has no sprite to change");
        break;
    }
  }
}

}  // namespace qv
