#pragma once
// Pictures of a solve: the level drawn as the screenshot draws it at the moment of the first
// shot, the flight path of every shot of the solution over it (each shot its own colour, a ring
// at every bounce, a square where a portal takes the arrow on), and under it a strip over the
// bow's whole reach showing what each first shot does (green wins alone, amber changes the
// level, grey changes nothing, red loses), with the solution's first aim marked in white.

#include <string>
#include <vector>

#include "solver/LevelRun.h"
#include "solver/Solver.h"

namespace qv::solver {

// Writes the picture of `solve` (on its own screen shape) to `png`; false with `error` set when
// the level cannot be drawn or the file cannot be written.
bool draw_plot(const RunSetup& setup, const ScreenSolve& solve, const std::string& png, std::string& error);

// Puts the level pictures side by side, four to a row, each scaled to `tile_width` pixels.
bool draw_contact_sheet(const std::vector<std::string>& pictures, const std::string& png, int tile_width, std::string& error);

}  // namespace qv::solver
