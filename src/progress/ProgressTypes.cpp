#include "progress/ProgressTypes.h"

namespace qv::game {

void register_progress_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
