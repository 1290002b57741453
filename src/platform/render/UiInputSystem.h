#pragma once
// The pointer's side of the user interface. It answers the game's "is the pointer over a UI
// element" (InputState's hit test) and turns pointer presses into button clicks: a press on a
// button holds it (its pressed look), letting go over the same button clicks it, letting go
// elsewhere cancels. A press on any element that takes the pointer never reaches a button
// beneath it.
//
// Runs in the late phase, so it sees the pointer as every input source left it this frame
// whatever order the systems were added in; the click's calls run there too (see PushButton.h).

#include "platform/core/EngineSystem.h"
#include "platform/core/Refs.h"
#include "platform/core/Vec2.h"
#include "platform/render/UiLayout.h"

namespace qv {

class PushButton;

class UiInputSystem final : public EngineSystem {
 public:
  // Points the runtime's UI hit test at this system; the system must outlive that use (the
  // runtime owns it, so it does).
  void attach(Runtime& rt);

  bool pointer_over_ui(const Runtime& rt, Vec2 screen) const;
  // The button a press at that point would hold, or null.
  PushButton* button_at(const Runtime& rt, Vec2 screen) const;

  // The layout at the runtime's screen size, kept between uses (see UiLayout).
  const std::vector<UiItem>& layout(const Runtime& rt) const;
  // The same, brought up to date, to look elements up in.
  const UiLayout& kept_layout(const Runtime& rt) const {
    layout(rt);
    return layout_;
  }

  void late_frame(Runtime& rt) override;
  // What the object shows: "screen_rect" where it is drawn, "text" of its first label,
  // "sprite" of its first picture (null while switched off, so nothing of it shows),
  // "interactable" of its first button. Here, not with the drawing, so a run without a window
  // reports it too.
  void report_object(const Runtime& rt, const SceneObject& o, nlohmann::json& entry) const override;
  void scene_loaded(Runtime&, const nlohmann::json&) override { held_ = {}; }

 private:
  void release(Runtime& rt, bool click);
  Ref<PushButton> held_;
  mutable UiLayout layout_;
};

}  // namespace qv
