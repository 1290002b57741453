#pragma once
// A level's reference solutions: content/solutions/LevelN.json holds, per screen group, the input
// timeline that wins the level there and what the solver found when it wrote it.
//
//   {"scene": "Level4", "frame_dt": 0.016666666666666666,
//    "groups": {"1": {"screen": [1920, 1080], "fingerprint": "fnv1a64:…", "arrows": 1, "stars": 3,
//                     "won_at": 7.9, "tolerance": 1.25,
//                     "events": [{"t": 5.8, "pointer": "down", "world": [-2.2, -4.05]},
//                                {"t": 6.4, "pointer": "up"}]},
//               "2": {…}, …}}
//
// `events` is a timeline as `quivorn sim --input` reads it, played at `frame_dt` with the level's
// tutorials finished. `fingerprint` names the version of the level's files the solution was
// found on; when the level changes the solution is stale and says so (it may still win).

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "solver/ScreenGroups.h"

namespace qv::solver {

struct StoredSolution {
  ScreenShape screen;
  std::string fingerprint;
  int arrows = 0;
  int stars = 0;
  double won_at = 0.0;
  double tolerance = 0.0;
  nlohmann::json events = nlohmann::json::array();
};

struct SolutionFile {
  std::string scene;
  double frame_dt = 1.0 / 60.0;
  std::map<int, StoredSolution> groups;  // by screen group

  // Throws ContentError naming the file and the JSON path of what is wrong.
  static SolutionFile load(const std::filesystem::path& file);
  nlohmann::json to_json() const;
  // The file's text: one line per event, so a change to a solution reads well in a diff.
  std::string text() const;
  // Writes the whole file or leaves the old one (see FileOutput). Throws std::runtime_error
  // when the file cannot be written.
  void save(const std::filesystem::path& file) const;
};

std::filesystem::path solution_path(const std::filesystem::path& content_dir, const std::string& scene);

}  // namespace qv::solver
