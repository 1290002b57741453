#include "progress/ProgressTypes.h"

#include "progress/CoinSystem.h"
#include "progress/DoubleLaddoos.h"

namespace qv::game {

void register_progress_types(TypeRegistry& registry) {
  registry.add<CoinSystem>("CoinSystem");
  registry.add<DoubleLaddoos>("DoubleLaddoos");
}

}  // namespace qv::game
