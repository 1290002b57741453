/*
 * Adds the shop, its purchase panel, both hero choosers, the balance display and the reward button
 * to the type registry, each under a string equal to its class name. Their describe() functions
 * name the fields and methods they expose.
 */
#include "progress/ProgressTypes.h"

#include "platform/core/TypeRegistry.h"
#include "progress/Buyconfirmation.h"
#include "progress/CharSlectionINGame.h"
#include "progress/CoinSystem.h"
#include "progress/DoubleLaddoos.h"
#include "progress/NewCharacterSletionScript.h"
#include "progress/SelectionCharacter.h"

namespace qv::game {

void register_progress_types(TypeRegistry& registry) {
  registry.add<CoinSystem>("CoinSystem");
  registry.add<DoubleLaddoos>("DoubleLaddoos");
  registry.add<NewCharacterSletionScript>("NewCharacterSletionScript");
  registry.add<Buyconfirmation>("Buyconfirmation");
  registry.add<SelectionCharacter>("SelectionCharacter");
  registry.add<CharSlectionINGame>("CharSlectionINGame");
}

}  // namespace qv::game
