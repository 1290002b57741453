// Building and running a scene: a scene file that compiles must build and play a few frames
// without a crash, a sanitizer report or an exception other than a ContentError.
#include "FuzzContent.h"
#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::fuzz::FuzzContent content;
  content.put(data, size);
  qv::game::SessionOptions options;
  options.content_dir = content.root();
  options.echo_log = false;
  try {
    qv::game::GameSession session(std::move(options));
    session.runtime().load_scene_now("Fuzz");
    qv::run_for(session.runtime(), 0.25, 1.0 / 30.0);
    (void)session.report().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const qv::ContentError&) {
  }
  return 0;
}
