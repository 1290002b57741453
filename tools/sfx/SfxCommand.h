#pragma once
// The qv_sfxgen command line: render recipe files into WAV clips.
//
//   qv_sfxgen RECIPE.json -o OUT.wav        one clip
//   qv_sfxgen A.json B.json -d OUT_DIR      each clip as OUT_DIR/<recipe name>.wav
//   qv_sfxgen RECIPE.json --stats           print level figures (with or without writing)
//
// Every recipe is tried; a faulty one is reported (file, JSON path, what) and skipped, and the
// run then exits non-zero. An existing clip is only replaced by a complete new one.

#include <ostream>
#include <string>
#include <vector>

namespace qv::sfx {

class SfxCommand {
 public:
  // Exit codes: 0 all rendered, 1 a recipe was faulty or a clip could not be written, 2 bad
  // command line.
  static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace qv::sfx
