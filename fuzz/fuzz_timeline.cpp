// Input timelines: any file either loads or fails with a ContentError, and one that loads plays
// on the demo scene (taps, drags, back keys, clicks and ad outcomes at their times).
#include "FuzzContent.h"
#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/core/InputTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::fuzz::FuzzContent content;
  const auto file = content.put(data, size, "input.json");
  qv::game::SessionOptions options;
  options.content_dir = content.root();
  options.echo_log = false;
  try {
    options.timeline = qv::InputTimeline::load(file.string(), {"ad"});
    qv::game::GameSession session(std::move(options));
    session.runtime().load_scene_now("Demo");
    qv::run_for(session.runtime(), 1.0, 1.0 / 30.0);
    (void)session.report().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const qv::ContentError&) {
  }
  return 0;
}
