#pragma once
// Between the game and its window: whether the window fills the screen. The game asks for a
// mode (a settings toggle); the window takes the request in its next frame and says what it is
// (also after the player's F11). Without a window nothing changes but the record, so headless
// runs and tests see what was asked.

#include <optional>
#include <utility>

#include "platform/core/EngineSystem.h"

namespace qv {

class DisplayMode final : public EngineSystem {
 public:
  void request_fullscreen(bool on) {
    requested_ = on;
    fullscreen_ = on;
  }
  // The window's side: the request not yet acted on, once.
  std::optional<bool> take_request() { return std::exchange(requested_, std::nullopt); }
  void set_fullscreen(bool on) { fullscreen_ = on; }
  bool fullscreen() const { return fullscreen_; }

 private:
  std::optional<bool> requested_;
  bool fullscreen_ = false;
};

}  // namespace qv
