/*
 * Marks the level controller's pending reward as "Coins" on a click, and does nothing when no
 * controller exists.
 */
#include "progress/DoubleLaddoos.h"

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void DoubleLaddoos::describe(TypeBuilder<DoubleLaddoos>& t) { t.method("onclick", &DoubleLaddoos::onclick); }

void DoubleLaddoos::onclick() {
  if (GameManager* gm = GameManager::m_instance.get()) gm->RewardType = "Coins";
}

}  // namespace qv::game
