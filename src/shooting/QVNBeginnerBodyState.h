#pragma once
// The hero's body state as the aim model holds it and the aim view reads it.

#include <cstdint>

namespace qv::game {

enum class QVNBeginnerBodyState : int32_t { focus = 0, idle = 1, Aim = 2 };

}  // namespace qv::game
