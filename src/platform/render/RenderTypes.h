#pragma once
// The drawing and user-interface layer's content types and systems.

namespace qv {

class TypeRegistry;

class Runtime;

// SpriteVisual, LineVisual, UiLayer, UiFrame, UiPicture, TextLabel, PushButton, MotionPlayer,
// BurstEmitter.
void register_render_types(TypeRegistry& registry);

// Adds the systems every runtime wants, headless or windowed: MotionSystem (animation and
// particles) and UiInputSystem (pointer routing, attached as the UI hit test).
void install_ui_systems(Runtime& rt);
// The same and a RenderSystem with no target (the window or the screenshot tool gives it one).
// Part of the drawing library (qv_platform_draw), which links the window's libraries.
void install_render_systems(Runtime& rt);

}  // namespace qv
