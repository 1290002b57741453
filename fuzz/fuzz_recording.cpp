// Recordings of play: any file either loads or fails with a ContentError, and one that loads
// starts its replay on the shipped content and plays its first frames (an unknown scene is a
// ContentError too).
#include "FuzzContent.h"
#include "game/Recording.h"
#include "game/ReplayRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::fuzz::FuzzContent content;
  const auto file = content.put(data, size, "recording.json");
  try {
    qv::game::Recording rec = qv::game::Recording::load(file);
    qv::game::ReplayOptions options;
    options.content_dir = std::filesystem::path(QV_SOURCE_DIR) / "content";
    qv::game::ReplayRun run(std::move(rec), options, file.string());
    for (int i = 0; i < 30 && !run.done(); ++i) run.step();
    (void)run.mismatch();
  } catch (const qv::ContentError&) {
  }
  return 0;
}
