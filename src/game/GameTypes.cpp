#include "game/GameTypes.h"

#include "layout/LayoutTypes.h"
#include "level/LevelTypes.h"
#include "menus/MenuTypes.h"
#include "menus/PlayerSettings.h"
#include "objects/ObjectTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/render/MotionSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "progress/ProgressTypes.h"
#include "projectiles/ProjectileTypes.h"
#include "services/ServiceTypes.h"
#include "shooting/ShootingTypes.h"
#include "sound/SoundTypes.h"
#include "tutorial/TutorialTypes.h"

namespace qv::game {

namespace {

// Short enough that a scene change never feels slower for it, long enough to read as a fade.
constexpr double kSceneFadeOut = 0.2;
constexpr double kSceneFadeIn = 0.3;
// The loading screen's ink, so a fade through it and the loading screen read as one veil.
constexpr Color kSceneFadeColor{0.09f, 0.07f, 0.16f, 1.0f};

}  // namespace

void register_game_types(TypeRegistry& registry) {
  register_engine_types(registry);
  register_physics_types(registry);
  register_render_types(registry);
  register_audio_types(registry);
  register_level_types(registry);
  register_shooting_types(registry);
  register_projectiles_types(registry);
  register_objects_types(registry);
  register_layout_types(registry);
  register_progress_types(registry);
  register_services_types(registry);
  register_sound_types(registry);
  register_menus_types(registry);
  register_tutorial_types(registry);
}

void install_engine_systems(Runtime& rt, std::unique_ptr<AudioBackend> sound) {
  install_physics(rt);
  install_ui_systems(rt);
  // Animations that give way to the player's reduced-motion setting show their end state at once.
  if (auto* motion = rt.system<MotionSystem>()) motion->set_reduced_motion(reduced_motion);
  // Scene changes fade out and in; with reduced motion they cut. The wait is the runtime's, so a
  // headless run changes scenes when a window would.
  rt.set_scene_fade({[](const Runtime& r) { return reduced_motion(r) ? 0.0 : kSceneFadeOut; }, kSceneFadeIn, kSceneFadeColor});
  install_skeleton_system(rt);
  install_audio_system(rt, std::move(sound));
  rt.add_system(std::make_unique<PlayerSettingsSystem>());
}

}  // namespace qv::game
