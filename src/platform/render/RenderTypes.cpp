/*
 * Fills a type registry with the component types of the drawing and interface layer, each under
 * its class name as a string, and gives a runtime the systems that serve them. No RenderSystem is
 * added, so both functions work for a runtime that never draws.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/DevicePrompt.h"
#include "platform/render/DisplayMode.h"
#include "platform/render/LineVisual.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/MotionSystem.h"
#include "platform/render/PushButton.h"
#include "platform/render/SpriteVisual.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiDrift.h"
#include "platform/render/UiFocus.h"
#include "platform/render/UiFrame.h"
#include "platform/render/UiInputSystem.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiPicture.h"

namespace qv {

void register_render_types(TypeRegistry& registry) {
  registry.add<SpriteVisual>("SpriteVisual");
  registry.add<LineVisual>("LineVisual");
  registry.add<UiLayer>("UiLayer");
  registry.add<UiFrame>("UiFrame");
  registry.add<UiPicture>("UiPicture");
  registry.add<TextLabel>("TextLabel");
  registry.add<PushButton>("PushButton");
  registry.add<MotionPlayer>("MotionPlayer");
  registry.add<BurstEmitter>("BurstEmitter");
  registry.add<DevicePrompt>("DevicePrompt");
  registry.add<UiDrift>("UiDrift");
}

// Order matters for the input system: attach() needs the pointer that std::move then hands to the
// runtime, which leaves `ui` null. The systems are added in the order written here.
void install_ui_systems(Runtime& rt) {
  rt.add_system(std::make_unique<MotionSystem>());
  auto ui = std::make_unique<UiInputSystem>();
  ui->attach(rt);
  rt.add_system(std::move(ui));
  rt.add_system(std::make_unique<UiFocusSystem>());
  rt.add_system(std::make_unique<DisplayMode>());
}

}  // namespace qv
