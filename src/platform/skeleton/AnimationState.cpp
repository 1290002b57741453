/*
 * Moves playback time along on a set of tracks and turns the result into bone rotations, bone
 * positions and sprites. Play and queue calls change the entries a track owns; update() then moves
 * their clocks, hands over to queued entries and collects completions, and apply() reads those
 * clocks to write the pose. An entry that takes over a track owns the one it replaced through
 * from_, so a running blend is a chain, evaluated recursively and trimmed as blends finish.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace qv {

namespace {

// Blends older than this are cut off: they weigh next to nothing by then, and the limit keeps
// the blend chain short when an animation is restarted every frame with a long mix.
constexpr int kMaxBlendDepth = 8;

// Brings an angle into (-180, 180] so a rotation blend turns the short way: -340 becomes 20, 190
// becomes -170, and -180 becomes 180.
float wrap_degrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Real seconds after `previous` started at which `next` starts.
double start_after(const PlayEntry& next, double previous_pass) {
  // A positive delay counts from the previous start, others from the end of its pass: pass 2 with
  // delay -0.5 gives 1.5, and delay -3 is held at 0. The infinite pass of a paused entry stays
  // infinite, so the next one does not fall due.
  if (next.delay() > 0.0f) return next.delay();
  return std::max(0.0, previous_pass + static_cast<double>(next.delay()));
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data, Reporter report)
    : data_(std::move(data)), report_(std::move(report)) {
  if (!data_) throw std::invalid_argument("AnimationState needs skeleton data");
}

void AnimationState::report(const std::string& message) const {
  const std::string line = "skeleton " + data_->source() + ": " + message;
  if (report_) report_(line);
  else std::cerr << line << '\n';
}

bool AnimationState::valid_track(int track, std::string_view call) {
  if (track >= 0 && track < kMaxTracks) {
    // Growing may move the Track objects, so callers take their Track reference after this call;
    // the entries are allocated separately and keep their addresses.
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return true;
  }
  report(std::string(call) + ": track " + std::to_string(track) + " is outside 0.." +
         std::to_string(kMaxTracks - 1) + "; nothing changed");
  return false;
}

const Animation* AnimationState::animation_named(std::string_view name, int track, std::string_view call) {
  const Animation* a = data_->find_animation(name);
  if (!a)
    report(std::string(call) + ": no animation named '" + std::string(name) + "'; track " + std::to_string(track) +
           " left as it was");
  return a;
}

std::unique_ptr<PlayEntry> AnimationState::make_entry(int track, const Animation* animation, bool loop, float delay) {
  return std::unique_ptr<PlayEntry>(new PlayEntry(next_id_++, track, animation, loop, delay));
}

// What a new entry blends in from when it takes over the track: the old entry, unless it was
// never on screen, in which case whatever that one was blending from.
std::unique_ptr<PlayEntry> AnimationState::retire(std::unique_ptr<PlayEntry> old) {
  // With A on screen, play B and then C before any update or apply: B was never shown, so it is
  // dropped and C blends from A.
  if (old && (!old->started() || !old->shown_)) old = std::move(old->from_);
  PlayEntry* e = old.get();
  for (int depth = 1; e; ++depth, e = e->from_.get())
    if (depth >= kMaxBlendDepth) e->from_.reset();
  return old;
}

PlayEntry* AnimationState::play(int track, std::string_view animation, bool loop) {
  if (!valid_track(track, "play")) return nullptr;
  const Animation* anim = animation_named(animation, track, "play");
  if (!anim) return nullptr;
  Track& t = tracks_[static_cast<std::size_t>(track)];
  auto entry = make_entry(track, anim, loop, 0.0f);
  // Both checks have passed before the track is touched. Clearing destroys the waiting entries, so
  // pointers handed out for them end here.
  t.queue.clear();
  entry->from_ = retire(std::move(t.current));
  t.current = std::move(entry);
  return t.current.get();
}

PlayEntry* AnimationState::queue(int track, std::string_view animation, bool loop, float delay) {
  if (!valid_track(track, "queue")) return nullptr;
  if (!std::isfinite(delay)) {
    report("queue: delay is not a finite number; nothing queued on track " + std::to_string(track));
    return nullptr;
  }
  const Animation* anim = animation_named(animation, track, "queue");
  if (!anim) return nullptr;
  return enqueue(track, make_entry(track, anim, loop, delay));
}

PlayEntry* AnimationState::queue_fade_out(int track, float mix_duration, float delay) {
  if (!valid_track(track, "queue_fade_out")) return nullptr;
  if (!std::isfinite(delay) || !std::isfinite(mix_duration) || mix_duration < 0.0f) {
    report("queue_fade_out: mix duration must be a number ≥ 0 and delay a finite number; nothing queued on track " +
           std::to_string(track));
    return nullptr;
  }
  auto entry = make_entry(track, nullptr, false, delay);
  entry->mix_duration_ = mix_duration;
  return enqueue(track, std::move(entry));
}

PlayEntry* AnimationState::enqueue(int track, std::unique_ptr<PlayEntry> entry) {
  Track& t = tracks_[static_cast<std::size_t>(track)];
  PlayEntry* raw = entry.get();
  if (!t.current) {
    // Nothing precedes the entry, so its delay becomes a wait that advance_track() counts down; a
    // delay ≤ 0 starts it at once.
    entry->wait_ = std::max(0.0, static_cast<double>(entry->delay_));
    entry->started_ = entry->wait_ <= 0.0;
    t.current = std::move(entry);
  } else {
    t.queue.push_back(std::move(entry));
  }
  return raw;
}

void AnimationState::clear_track(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  tracks_[static_cast<std::size_t>(track)] = Track{};
}

void AnimationState::clear() { tracks_.clear(); }

const PlayEntry* AnimationState::current(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[static_cast<std::size_t>(track)].current.get();
}

std::size_t AnimationState::queued(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return 0;
  return tracks_[static_cast<std::size_t>(track)].queue.size();
}

void AnimationState::update(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) {
    report("update: time step " + std::to_string(dt) + " is not a number ≥ 0; ignored");
    return;
  }
  std::vector<Completion> done;
  for (Track& t : tracks_) advance_track(t, dt, done);
  // Handlers run from this local list because they may grow tracks_ or destroy the entry that
  // completed; each Completion carries its own copy of the name and handler.
  for (const Completion& c : done) {
    if (c.handler) c.handler(c.track, c.animation);
    if (listener_) {
      const CompletionListener listener = listener_;  // a handler may replace it while it runs
      listener(c.track, c.animation);
    }
  }
}

void AnimationState::advance_track(Track& t, double dt, std::vector<Completion>& done) {
  if (!t.current) return;
  PlayEntry* cur = t.current.get();
  double left = dt;
  if (!cur->started_) {
    // The wait uses up only its share of the step: with 0.1 left and a dt of 0.25, the entry
    // starts and still receives 0.15.
    const double w = std::min(cur->wait_, left);
    cur->wait_ -= w;
    left -= w;
    if (cur->wait_ > 0.0) return;
    cur->started_ = true;
  }
  // Step to each queued entry's start in turn, so time left over lands in the entry that
  // follows and an entry can start, finish and hand over within one update.
  for (;;) {
    const PlayEntry* next = t.queue.empty() ? nullptr : t.queue.front().get();
    double step = left;
    bool hand_over = false;
    if (next) {
      // A 1 s animation at 0.9 with a follower of delay 0 is due in 0.1, so of 0.25 left the
      // follower gets 0.15. A follower queued late gives a negative due, such as 1 - 5 for a loop
      // already at 5 s, and takes over at once with a step of 0.
      const double due = start_after(*next, cur->pass_seconds()) - cur->elapsed_;
      if (due <= step) {
        step = std::max(0.0, due);
        hand_over = true;
      }
    }
    advance(*cur, step, done);
    left -= step;
    if (!hand_over) break;
    std::unique_ptr<PlayEntry> incoming = std::move(t.queue.front());
    t.queue.pop_front();
    incoming->from_ = retire(std::move(t.current));
    t.current = std::move(incoming);
    cur = t.current.get();
  }
  // The newest entry that is fully blended in hides what is behind it, so the rest of the chain is
  // freed. An entry with no mix loses from_ here on its first update; a mix set later has only the
  // lower tracks to blend from.
  for (PlayEntry* e = cur; e; e = e->from_.get()) {
    if (e->mix_progress() >= 1.0f) {
      e->from_.reset();
      break;
    }
  }
  // A finished fade-out leaves the track empty unless something is queued: the follower's start is
  // counted from this entry's elapsed time, so it stays until the handover.
  if (cur->is_fade_out() && cur->mix_progress() >= 1.0f && t.queue.empty()) t.current.reset();
}

void AnimationState::advance(PlayEntry& e, double dt, std::vector<Completion>& done) {
  e.shown_ = true;
  const double before = e.time_;
  e.elapsed_ += dt;
  e.time_ += dt * e.time_scale_;
  // Outgoing entries keep moving while they blend away, but record no completion. elapsed_ ignores
  // time_scale_, which therefore changes the animation's speed and not the length of the blend.
  for (PlayEntry* f = e.from_.get(); f; f = f->from_.get()) {
    f->elapsed_ += dt;
    f->time_ += dt * f->time_scale_;
  }
  if (!e.animation_) return;
  const double d = e.animation_->duration();
  bool complete = false;
  // A loop of zero length is treated as a non-looping entry, which avoids dividing by d and
  // completes once.
  if (!e.loop_ || d <= 0.0) {
    complete = !e.completed_ && e.time_ >= d;
    e.completed_ = e.completed_ || complete;
  } else {
    // Compares whole passes before and after: with d = 1, going from 0.9 to 3.2 passes three ends
    // but records one completion.
    complete = std::floor(e.time_ / d) > std::floor(before / d);
  }
  if (complete) done.push_back({e.track_, e.animation_->name(), e.on_complete_});
}

float AnimationState::rotation_of(const PlayEntry& e, int bone, float base) const {
  // A bone this entry does not key takes the lower tracks' value, so it blends toward them; a
  // keyed one replaces that value, starting from the setup rotation.
  float own = base;
  if (e.animation_)
    if (const auto* track = e.animation_->rotate_track(bone))
      own = data_->bones()[static_cast<std::size_t>(bone)].rotation + Animation::angle_at(track->keys, e.animation_time());
  const float t = e.mix_progress();
  if (t >= 1.0f) return own;
  const float from = e.from_ ? rotation_of(*e.from_, bone, base) : base;
  // From 170 to -170 the difference wraps from -340 to 20, so halfway gives 180 and not 0.
  return from + wrap_degrees(own - from) * t;
}

Vec2 AnimationState::position_of(const PlayEntry& e, int bone, Vec2 base) const {
  Vec2 own = base;
  if (e.animation_)
    if (const auto* track = e.animation_->move_track(bone))
      own = data_->bones()[static_cast<std::size_t>(bone)].position + Animation::offset_at(track->keys, e.animation_time());
  const float t = e.mix_progress();
  if (t >= 1.0f) return own;
  const Vec2 from = e.from_ ? position_of(*e.from_, bone, base) : base;
  return from + (own - from) * t;
}

// Sprites do not blend: the entry's switches take over once its blend passes sprite_switch_at.
int AnimationState::sprite_of(const PlayEntry& e, int slot, int base) const {
  int own = base;
  if (e.animation_)
    if (const auto* track = e.animation_->sprite_track(slot))
      if (const auto shown = Animation::sprite_at(track->keys, e.animation_time())) own = *shown;
  const float t = e.mix_progress();
  if (t >= 1.0f) return own;
  const int from = e.from_ ? sprite_of(*e.from_, slot, base) : base;
  return t >= e.sprite_switch_at_ ? own : from;
}

void AnimationState::apply(SkeletonInstance& skeleton) {
  // Compares identity, not contents: bone and slot indexes from this data are used on the instance
  // without a range check.
  if (&skeleton.data() != data_.get()) {
    report("apply: the skeleton was built from " + skeleton.data().source() + ", not from this state's data; not posed");
    return;
  }
  skeleton.reset_animated_to_setup();
  rotate_mark_.assign(data_->bones().size(), 0);
  move_mark_.assign(data_->bones().size(), 0);
  sprite_mark_.assign(data_->slots().size(), 0);
  for (Track& t : tracks_) {
    PlayEntry* cur = t.current.get();
    if (!cur || !cur->started_) continue;
    cur->shown_ = true;
    rotate_list_.clear();
    move_list_.clear();
    sprite_list_.clear();
    // Every channel any entry of the blend keys: one that only the outgoing entry keys blends
    // back to what the lower tracks left.
    for (const PlayEntry* e = cur; e; e = e->from_.get()) {
      if (!e->animation_) continue;
      // The mark lets a bone into the list once per track even if several entries of the blend key
      // it; a second pass would take the first result as its base and blend twice.
      for (const auto& r : e->animation_->rotate_tracks())
        if (!rotate_mark_[static_cast<std::size_t>(r.bone)]++) rotate_list_.push_back(r.bone);
      for (const auto& m : e->animation_->move_tracks())
        if (!move_mark_[static_cast<std::size_t>(m.bone)]++) move_list_.push_back(m.bone);
      for (const auto& s : e->animation_->sprite_tracks())
        if (!sprite_mark_[static_cast<std::size_t>(s.slot)]++) sprite_list_.push_back(s.slot);
    }
    for (const int b : rotate_list_) {
      SkeletonBone& bone = skeleton.bones()[static_cast<std::size_t>(b)];
      bone.set_rotation(rotation_of(*cur, b, bone.rotation()));
      rotate_mark_[static_cast<std::size_t>(b)] = 0;
    }
    for (const int b : move_list_) {
      SkeletonBone& bone = skeleton.bones()[static_cast<std::size_t>(b)];
      bone.set_local_position(position_of(*cur, b, bone.local_position()));
      move_mark_[static_cast<std::size_t>(b)] = 0;
    }
    for (const int s : sprite_list_) {
      skeleton.show_sprite(s, sprite_of(*cur, s, skeleton.shown_sprite(s)));
      sprite_mark_[static_cast<std::size_t>(s)] = 0;
    }
  }
}

}  // namespace qv
