#include "level/Rating.h"

#include "platform/core/TypeRegistry.h"

namespace qv::game {

void Rating::describe(TypeBuilder<Rating>& t) {
  t.field("onestar", &Rating::onestar).field("twostar", &Rating::twostar).field("threestar", &Rating::threestar);
}

int Rating::rateLevel(const std::string& /*lvl*/, int bullet, int /*totalbullet*/) const {
  if (bullet == onestar) return 1;
  if (bullet == twostar) return 2;
  if (bullet >= threestar) return 3;
  return 0;
}

}  // namespace qv::game
