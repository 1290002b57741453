#include "level/LevelTypes.h"

#include "level/CountUpText.h"
#include "level/GameManager.h"
#include "level/Rating.h"
#include "level/ReplayControls.h"
#include "level/SceneButton.h"
#include "level/SkipLevel.h"
#include "level/TimeStart.h"
#include "level/levelno.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void register_level_types(TypeRegistry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<Rating>("Rating");
  registry.add<TimeStart>("TimeStart");
  registry.add<levelno>("levelno");
  registry.add<SkipLevel>("SkipLevel");
  registry.add<SceneButton>("SceneButton");
  registry.add<CountUpText>("CountUpText");
  registry.add<ReplayButton>("ReplayButton");
  registry.add<SolutionOffer>("SolutionOffer");
  registry.add<ReplayControls>("ReplayControls");
  registry.add<ReplayNotice>("ReplayNotice");
}

}  // namespace qv::game
