#pragma once
// An aim: turns a chain of one or two bones so that the tip bone's x axis points at the target
// bone. Solved after the pose, every time the world transforms are computed.

#include <string>
#include <vector>

namespace qv {

struct AimData {
  std::string name;
  std::vector<int> chain;  // one bone, or a bone and its direct child
  int tip = 0;             // the last chain bone or a bone below it
  int target = 0;          // a bone outside the chain's subtree
  float mix = 1.0f;        // 0 leaves the pose alone, 1 points the tip exactly
  float share = 0.5f;      // for two bones: how much of the turn the first bone takes
};

}  // namespace qv
