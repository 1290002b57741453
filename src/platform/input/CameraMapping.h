#pragma once
// Screen and world points through the scene's main camera and the runtime's screen size; for the
// headless runner's timeline (TimelineInput::set_world_to_screen) and for pointer aiming.

#include <optional>

#include "platform/core/Vec2.h"

namespace qv {

class Runtime;

// Nothing when the scene has no live main camera or the screen has no size.
std::optional<Vec2> camera_world_to_screen(const Runtime& rt, Vec2 world);
std::optional<Vec2> camera_screen_to_world(const Runtime& rt, Vec2 screen);

}  // namespace qv
