#pragma once
// A scene button of the map and of other scenes: a level button on the map (named after its
// level scene, e.g. "Level7", with its number, lock and star picture, dressed by LoadLevel), or
// a button elsewhere that opens a level, the map or the menu. Every way out goes behind the
// loading screen (SceneOpener); taps while a scene change is under way do nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"

namespace qv::game {

class OnClickLevel : public Component {
 public:
  Ref<TextLabel> textLevel;
  Ref<UiPicture> imgLock;
  Ref<UiPicture> rating;
  std::string sceneName;
  std::string name;

  static void describe(TypeBuilder<OnClickLevel>& t);

  // Scene start: notes the active scene; on the map the target is the button's own name.
  void on_scene_start() override;

  // Button handlers.
  // The click, the "Level Played" events with the target, then the level (scaled on the map).
  void OnClicklvl();
  // The click, then the map, unscaled.
  void Exit();
  // The click, then the menu (scaled on the map).
  void Back();
};

}  // namespace qv::game
