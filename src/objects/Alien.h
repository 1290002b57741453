#pragma once
// An enemy (a Grulk): it waits to be killed by an arrow, a missile, a blast or a box; it dies
// once, is counted once, leaves blood and a splash and fades out.

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv {
class MotionPlayer;
}

namespace qv::game {

class Alien : public Component {
 public:
  TemplateRef splash;
  TemplateRef splashEffect;
  TemplateRef Blood;
  Ref<MotionPlayer> Animator;
  bool boxhit = false;
  int count = 0;
  Event TutorialTargetEvent;

  static void describe(TypeBuilder<Alien>& t);

  void Dead();
  bool Alreaddead() const { return Alreaddead_; }

 private:
  bool Alreaddead_ = false;
};

}  // namespace qv::game
