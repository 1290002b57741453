#include "platform/render/UiFocus.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/render/PushButton.h"

namespace qv {

namespace {

struct Stop {
  PushButton* button;
  Vec2 centre;
  float height;
};

std::vector<Stop> stop_list(const Runtime& rt) {
  const Vec2 screen = rt.screen_size();
  // The kept layout: asked every frame, laid out again only when the interface or the screen
  // changed.
  const std::vector<UiItem>& items = UiLayout::current(rt);
  std::vector<Stop> out;
  for (const UiItem& it : items) {
    PushButton* b = it.button;
    if (!b || !b->interactable() || !(it.rect.width() > 0.0f) || !(it.rect.height() > 0.0f)) continue;
    const Vec2 c{(it.rect.x0 + it.rect.x1) / 2, (it.rect.y0 + it.rect.y1) / 2};
    if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) continue;  // off the screen
    const UiItem* top = UiLayout::hit(items, c);
    if (!top || UiLayout::button_for(*top) != b) continue;  // covered, or a part of another button
    if (std::any_of(out.begin(), out.end(), [b](const Stop& s) { return s.button == b; })) continue;
    out.push_back({b, c, it.rect.height()});
  }
  // Rows from the top: a button whose middle lies within half a height of a row's first button
  // belongs to that row; each row from the left.
  std::stable_sort(out.begin(), out.end(), [](const Stop& a, const Stop& b) { return a.centre.y > b.centre.y; });
  std::vector<Stop> ordered;
  for (size_t i = 0; i < out.size();) {
    size_t j = i + 1;
    while (j < out.size() && out[i].centre.y - out[j].centre.y < std::min(out[i].height, out[j].height) / 2) ++j;
    std::stable_sort(out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j),
                     [](const Stop& a, const Stop& b) { return a.centre.x < b.centre.x; });
    ordered.insert(ordered.end(), out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j));
    i = j;
  }
  return ordered;
}

long index_of(const std::vector<Stop>& stops, const PushButton* b) {
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i].button == b) return static_cast<long>(i);
  return -1;
}

}  // namespace

std::vector<PushButton*> UiFocusSystem::stops(const Runtime& rt) {
  std::vector<PushButton*> out;
  for (const Stop& s : stop_list(rt)) out.push_back(s.button);
  return out;
}

PushButton* UiFocusSystem::neighbour(const Runtime& rt, const PushButton* from, FocusMove move) {
  const std::vector<Stop> stops = stop_list(rt);
  const long at = index_of(stops, from);
  if (at < 0) return nullptr;
  const Vec2 dir = move == FocusMove::up ? Vec2{0, 1} : move == FocusMove::down ? Vec2{0, -1} : move == FocusMove::left ? Vec2{-1, 0} : Vec2{1, 0};
  // The nearest stop ahead in that direction, a stop off to the side counting as twice as far.
  PushButton* best = nullptr;
  float best_score = 0.0f;
  for (const Stop& s : stops) {
    const Vec2 v = s.centre - stops[static_cast<size_t>(at)].centre;
    const float along = v.x * dir.x + v.y * dir.y;
    if (along < 1.0f) continue;
    const float score = along + 2.0f * std::fabs(v.x * dir.y - v.y * dir.x);
    if (!best || score < best_score) {
      best = s.button;
      best_score = score;
    }
  }
  return best;
}

void UiFocusSystem::scene_loaded(Runtime&, const nlohmann::json&) {
  focused_ = {};
  last_stops_.clear();
  left_behind_.clear();
  held_dir_ = Dir::none;
}

UiFocusSystem::Dir UiFocusSystem::direction(const Runtime& rt) {
  const InputState& in = rt.input();
  auto on = [&](Key k, PadButton b) { return in.key_held(k) || in.key_went_down(k) || in.pad_held(b) || in.pad_went_down(b); };
  const float sx = in.pad_axis(PadAxis::leftx), sy = in.pad_axis(PadAxis::lefty);
  Dir now = Dir::none;
  if (on(Key::up, PadButton::dpup) || sy < -kStickPush) now = Dir::up;
  else if (on(Key::down, PadButton::dpdown) || sy > kStickPush) now = Dir::down;
  else if (on(Key::left, PadButton::dpleft) || sx < -kStickPush) now = Dir::left;
  else if (on(Key::right, PadButton::dpright) || sx > kStickPush) now = Dir::right;
  if (now != held_dir_) {
    held_dir_ = now;
    held_for_ = 0.0;
    next_repeat_ = kRepeatDelay;
    return now;
  }
  if (now == Dir::none) return now;
  held_for_ += rt.unscaled_delta_time();
  if (held_for_ < next_repeat_) return Dir::none;
  next_repeat_ += kRepeatEvery;
  return now;
}

PushButton* UiFocusSystem::choose_start(const std::vector<PushButton*>& stops) {
  // The newest button left behind that is a stop again; the panels opened after it are gone.
  std::erase_if(left_behind_, [](const Ref<PushButton>& r) { return !r.get(); });
  for (size_t i = left_behind_.size(); i-- > 0;) {
    PushButton* b = left_behind_[i].get();
    if (std::find(stops.begin(), stops.end(), b) == stops.end()) continue;
    left_behind_.resize(i);
    return b;
  }
  PushButton* best = nullptr;
  for (PushButton* b : stops)
    if (!best || b->focus_priority > best->focus_priority) best = b;
  return best;
}

void UiFocusSystem::show(PushButton* b, bool ring) {
  if (PushButton* old = focused_.get(); old && old != b) old->set_focused(false);
  focused_ = b;
  if (b) b->set_focused(ring);
}

void UiFocusSystem::late_frame(Runtime& rt) {
  const InputState& in = rt.input();
  // Keys or a pad picked up after the pointer: their first move only shows where the focus is.
  const bool woke = device_ == InputDevice::pointer;
  device_ = in.last_device();
  const std::vector<Stop> stops = stop_list(rt);
  for (const Stop& s : stops)
    if (s.button->shortcut_pressed(in)) {
      s.button->click();
      return;  // the screen may have changed; the focus catches up next frame
    }

  PushButton* f = focused_.get();
  // A window that comes up beside the focus (a level's win window under the HUD's focus) takes
  // it when it brings a more important action.
  PushButton* newcomer = nullptr;
  for (const Stop& s : stops)
    if (std::find(last_stops_.begin(), last_stops_.end(), s.button) == last_stops_.end() &&
        (!newcomer || s.button->focus_priority > newcomer->focus_priority))
      newcomer = s.button;
  last_stops_.clear();
  for (const Stop& s : stops) last_stops_.push_back(s.button);
  if (f && newcomer && newcomer->focus_priority > f->focus_priority && index_of(stops, f) >= 0) f = newcomer;
  if (!f || index_of(stops, f) < 0) {
    // A button still shown but covered (a panel opened over it) is where the focus goes back to.
    if (f && f->is_live() && f->object().active_in_hierarchy()) left_behind_.push_back(Ref<PushButton>(f));
    std::vector<PushButton*> buttons;
    for (const Stop& s : stops) buttons.push_back(s.button);
    f = choose_start(buttons);
  }
  const Dir d = direction(rt);
  if (in.claimed_by_world()) {
    show(f, false);
    return;
  }
  const bool ring = in.last_device() != InputDevice::pointer;
  show(f, ring);
  if (!f || !ring) return;

  const bool tab = in.key_went_down(Key::tab);
  if (in.key_went_down(Key::enter) || in.key_went_down(Key::space) || in.pad_went_down(PadButton::a)) {
    f->click();
    return;
  }
  if (woke) return;
  long next = -1;
  const long at = index_of(stops, f);
  const long n = static_cast<long>(stops.size());
  if (tab) {
    next = (at + (in.key_held(Key::shift) ? n - 1 : 1)) % n;
  } else if (d != Dir::none) {
    const FocusMove m = d == Dir::up ? FocusMove::up : d == Dir::down ? FocusMove::down : d == Dir::left ? FocusMove::left : FocusMove::right;
    if (PushButton* b = neighbour(rt, f, m)) next = index_of(stops, b);
  }
  if (next >= 0) show(stops[static_cast<size_t>(next)].button, true);
}

void UiFocusSystem::report(const Runtime&, nlohmann::json& out) const {
  const PushButton* f = focused_.get();
  out["focus"] = f ? nlohmann::json(f->object().path()) : nlohmann::json(nullptr);
}

}  // namespace qv
