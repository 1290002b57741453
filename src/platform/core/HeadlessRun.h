#pragma once
// Runs a runtime without a window for a fixed span and describes what happened, as one JSON
// object. Same runtime content, same timeline, same frame duration: byte-identical report.

#include <nlohmann/json.hpp>

namespace qv {

class Runtime;

// Runs frames of `frame_dt` until `until` seconds (unscaled) have passed since the start.
void run_for(Runtime& rt, double until, double frame_dt);

// "scene", "time", "frames", "log", "objects" (each with what every system adds through
// report_object), and each system's own sections. The caller adds
// sections the runtime does not own (the store).
nlohmann::json build_report(const Runtime& rt);

}  // namespace qv
