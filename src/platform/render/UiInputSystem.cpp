#include "platform/render/UiInputSystem.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Clickable.h"
#include "platform/core/Runtime.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"
#include "platform/render/UiLayout.h"

namespace qv {

void UiInputSystem::attach(Runtime& rt) {
  const Runtime* runtime = &rt;
  rt.input().set_ui_hit_test([this, runtime](Vec2 p) { return pointer_over_ui(*runtime, p); });
}

const std::vector<UiItem>& UiInputSystem::layout(const Runtime& rt) const { return layout_.items(rt, rt.screen_size()); }

bool UiInputSystem::pointer_over_ui(const Runtime& rt, Vec2 screen) const {
  return UiLayout::hit(layout(rt), screen) != nullptr;
}

PushButton* UiInputSystem::button_at(const Runtime& rt, Vec2 screen) const {
  const UiItem* item = UiLayout::hit(layout(rt), screen);
  return item ? UiLayout::button_for(*item) : nullptr;
}

void UiInputSystem::release(Runtime& rt, bool click) {
  PushButton* b = held_.get();
  held_ = {};
  if (!b) return;
  b->set_held(false);
  if (click && b->interactable() && button_at(rt, rt.input().pointer_position()) == b) b->click();
}

void UiInputSystem::late_frame(Runtime& rt) {
  const InputState& in = rt.input();
  // One frame may hold a release and a press. Held after both means the release came first
  // (it ends the old hold); not held means the press came first (a tap within the frame).
  const bool down = in.pointer_went_down(), up = in.pointer_went_up(), held = in.pointer_held();
  if (up && down && held) release(rt, true);
  if (down) {
    if (PushButton* old = held_.get()) old->set_held(false);
    held_ = {};
    PushButton* b = button_at(rt, in.pointer_position());
    if (b && b->interactable()) {
      held_ = Ref<PushButton>(b);
      b->set_held(true);
    } else if (b && b->is_live()) {
      b->on_refused.invoke();
    }
  }
  if (up && !(down && held)) release(rt, true);
  // A held button that was hidden or switched off meanwhile lets go without a click.
  if (PushButton* b = held_.get(); b && !b->interactable()) release(rt, false);
}

void UiInputSystem::report_object(const Runtime& rt, const SceneObject& o, nlohmann::json& entry) const {
  // Where a drawn user-interface element lies: [x, y, width, height] in screen pixels from the
  // bottom-left corner, as the runner's screen points are, to a hundredth of a pixel.
  for (const UiItem& item : UiLayout::current(rt)) {
    if (item.object != &o || item.backdrop) continue;
    auto hundredths = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    entry["screen_rect"] = {hundredths(item.rect.x0), hundredths(item.rect.y0), hundredths(item.rect.width()), hundredths(item.rect.height())};
    break;
  }
  if (const auto* button = o.get_component<Clickable>()) entry["interactable"] = button->interactable();
  if (const auto* label = o.get_component<TextLabel>())
    entry["text"] = label->enabled() ? nlohmann::json(label->text) : nlohmann::json(nullptr);
  if (const auto* picture = o.get_component<UiPicture>())
    entry["sprite"] = picture->enabled() ? nlohmann::json(picture->sprite.path) : nlohmann::json(nullptr);
}

}  // namespace qv
