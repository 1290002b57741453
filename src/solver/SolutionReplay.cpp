/*
 * Turns a level's stored solution into a recording without running the game, working out only the
 * frame list from the win time.
 */
#include "solver/SolutionReplay.h"

#include <cmath>

#include "game/LevelRecorder.h"
#include "platform/core/ContentError.h"
#include "solver/ScreenGroups.h"
#include "solver/SolutionFile.h"

namespace qv::solver {

game::Recording solution_recording(const std::filesystem::path& content_dir, const std::string& scene, int width, int height) {
  const std::filesystem::path file = solution_path(content_dir, scene);
  const SolutionFile solutions = SolutionFile::load(file);
  // The size asked for only picks the group; the recording keeps the stored screen's own size.
  const int group = shape_of(width, height).group;
  const auto it = solutions.groups.find(group);
  if (it == solutions.groups.end())
    throw ContentError(file.string(), "/groups/" + std::to_string(group), "no solution for this screen's shape (group " + std::to_string(group) + ")");
  const StoredSolution& s = it->second;
  game::Recording rec;
  rec.scene = scene;
  rec.screen = {static_cast<float>(s.screen.width), static_cast<float>(s.screen.height)};
  // Not compared with the level's current files here, so a stale solution still gives a recording.
  rec.fingerprint = s.fingerprint;
  rec.events = s.events;
  // As the solver plays: a fresh runtime's clocks and random stream.
  rec.seed = 0x51u;
  const double seconds = s.won_at + game::LevelRecorder::kTailSeconds;
  // Rounded up so a part frame still counts: a win at 7.9 s takes about 474 frames of 1/60 s, plus
  // the tail.
  const auto frames = static_cast<size_t>(std::ceil(seconds / solutions.frame_dt));
  rec.frames.assign(std::min(frames, game::Recording::kMaxFrames), solutions.frame_dt);
  rec.outcome.result = game::PlayResult::won;
  rec.outcome.stars = s.stars;
  rec.outcome.time = s.won_at;
  return rec;
}

}  // namespace qv::solver
