#pragma once
// The level-select map: when its scene starts it reads every level's stars and dresses each
// level button as completed (its stars), playable (the level after a completed one, or level 1
// when none is completed) or locked. Built once per visit.
//
// Each button of `LevelBtn` carries on its object the background picture and an OnClickLevel
// with the number, lock and star elements.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/PushButton.h"

namespace qv::game {

class OnClickLevel;

class LoadLevel : public Component {
 public:
  std::vector<Ref<PushButton>> LevelBtn;
  std::vector<int> Levelstring;
  std::vector<SpriteRef> imgIsEnabledOrNo;  // 0: locked background, 1: playable
  std::vector<SpriteRef> Rating;            // one, two, three stars
  Ref<PushButton> CurrentLevelBtn;

  static void describe(TypeBuilder<LoadLevel>& t);

  // Scene start: the map's music from "MUSIC", then the dressing. Touches only the buttons'
  // own elements; a button or element the content left unset is logged and skipped.
  void on_scene_start() override;

 private:
  void dress_completed(PushButton& b, int number, int stars);
  void dress_next(PushButton& b, int number);
  void dress_locked(PushButton& b, int number);
  void background(PushButton& b, int which, bool full_alpha);
  OnClickLevel* parts_of(PushButton& b, int number);
};

}  // namespace qv::game
