#pragma once
// The arrow: launched along the bow's spawn point, moved and bounced by physics, turned along
// its velocity every frame, deciding at each contact by the other party's tag what happens, and
// ending its flight after its last bounce or 5 s, when it has the level judged.

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv {
class Speaker;
}

namespace qv::game {

class Ricochet : public Component {
 public:
  float speed = 30.0f;
  int count = 0;
  int Maxcount = 0;
  Ref<Speaker> audio;
  ClipRef bounce;
  TemplateRef Ricoche;
  bool infinityLife = false;
  Vec2 directionForInfinityLife;
  ObjectRef newvisepoin1;
  int NumberOfGrulks = 0;

  static void describe(TypeBuilder<Ricochet>& t);

  // Sets the body's velocity to direction × speed.
  void lance(Vec2 direction);
};

}  // namespace qv::game
