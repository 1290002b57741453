// The skeleton reader: any file either reads or fails with a SkeletonError, and one that reads
// plays each of its animations for a few frames.
#include "FuzzContent.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonError.h"
#include "platform/skeleton/SkeletonInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const qv::SkeletonData> skeleton;
  try {
    skeleton = qv::SkeletonData::parse(qv::fuzz::as_text(data, size), "fuzz.json");
  } catch (const qv::SkeletonError&) {
    return 0;
  }
  qv::SkeletonInstance instance(skeleton);
  qv::AnimationState state(skeleton);
  for (const auto& animation : skeleton->animations()) {
    state.play(0, animation.name(), true);
    for (int frame = 0; frame < 8; ++frame) {
      state.update(0.05f);
      state.apply(instance);
    }
  }
  return 0;
}
