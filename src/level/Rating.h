#pragma once
// The star rating of a won level, from the arrows left at the win. Each level sets its own
// thresholds; it sits on the "GameManager" object beside the level controller.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Rating : public Component {
 public:
  int onestar = 0;
  int twostar = 0;
  int threestar = 0;

  static void describe(TypeBuilder<Rating>& t);

  // 0 to 3 stars for `bullet` arrows left. The exact matches come before the three-star
  // threshold, so they win where the thresholds overlap. `lvl` and `totalbullet` do not
  // change the result. Reads only the thresholds.
  int rateLevel(const std::string& lvl, int bullet, int totalbullet) const;
};

}  // namespace qv::game
