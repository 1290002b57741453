#pragma once
// 16-bit mono PCM WAV: the 44-byte canonical header and little-endian samples, written byte by
// byte so the file is the same whatever the host's endianness.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::sfx {

class WavFile {
 public:
  static std::string encode(const std::vector<int16_t>& samples, int sample_rate);

  // Writes beside `path` first and renames into place, so a failed write never leaves a
  // truncated clip where the game would load it. Throws std::runtime_error naming the path.
  static void write(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sample_rate);
};

}  // namespace qv::sfx
