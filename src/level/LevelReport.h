#pragma once
// The "level" section of the headless report: the level record, the skip bookkeeping, which
// windows and stars are on screen, the laddoo label and whether an arrow is in flight.

#include <nlohmann/json.hpp>

namespace qv {
class Runtime;
}

namespace qv::game {

// null when no level controller is alive.
nlohmann::json level_report(const Runtime& rt);

}  // namespace qv::game
