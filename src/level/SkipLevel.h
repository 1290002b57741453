#pragma once
// The skip-level button's component: offered after two counted losses, it marks the level as
// passed with one star, reports the skip and opens the next level once its rewarded ad is
// earned (the level controller calls OnClicklvl 2 s after the reward).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class SkipLevel : public Component {
 public:
  bool _skipLevel = false;

  static void describe(TypeBuilder<SkipLevel>& t);

  // The button's press: the next earned rewarded ad grants the skip.
  void OnSkipLvl();
  // Performs the skip. Writes the store, sends the skip event and asks for the next scene.
  void OnClicklvl();

  // Works out the scene names; runs when the scene starts.
  void on_scene_start() override;

  const std::string& next_scene() const { return sceneName; }

 private:
  // Asks for the next scene and watches it until it has replaced this one.
  Task LoadYourAsyncSceneOnClick(std::string scene);
  void work_out_names();
  std::string sceneName;
  std::string _name;
  bool names_known_ = false;
};

}  // namespace qv::game
