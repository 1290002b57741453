#pragma once
// Runs work items in child processes, each a copy of this process as it stands at the fork: a
// snapshot of the game at that moment. A candidate shot tried in a child leaves the parent's game
// untouched, and the game's class-wide state (current instances, the aim view's tap flag) is
// each child's own, so any number run side by side. Nothing is shared but the result, which
// comes back as JSON.
//
// Call it only from a single-threaded process (the solver never starts threads). Results come
// back in item order, whatever order the children end in, so the outcome does not depend on
// `jobs`. A child that dies without answering gives {"error": "..."} for its item.

#include <cstddef>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::solver {

// `done`, when given, hears of each item as its result comes in.
std::vector<nlohmann::json> run_forked(size_t count, int jobs, const std::function<nlohmann::json(size_t)>& work,
                                       const std::function<void(size_t)>& done = {});

// The one result of work done in a child of its own.
nlohmann::json run_in_child(const std::function<nlohmann::json()>& work);

}  // namespace qv::solver
