/*
 * Checks the WAV encoder byte by byte and the file writer by what it leaves on disk. Expected
 * header fields are read back through small little-endian readers, so the result does not depend
 * on the machine's byte order. The writer is compared with the encoder's own output, both after a
 * good write and after one that is made to fail.
 */
#include "sfx/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "SfxTestSupport.h"

namespace qv::sfx {
namespace {

uint32_t u32_at(const std::string& b, size_t at) {
  // Each byte passes through unsigned char, since a signed one of 0x80 or above would sign-extend
  // over the higher bits. Widening before the shift keeps the top byte from overflowing an int.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t u16_at(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WavFile, HeaderDescribes16BitMonoPcmAndTheDataFollowsLittleEndian) {
  const std::string b = WavFile::encode({0, 1, -1, 32767, -32768}, kSampleRate);
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field: 54 - 8 = 46 here.
  EXPECT_EQ(u32_at(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32_at(b, 16), 16u);
  EXPECT_EQ(u16_at(b, 20), 1u);  // PCM
  EXPECT_EQ(u16_at(b, 22), 1u);  // mono
  EXPECT_EQ(u32_at(b, 24), 44100u);
  // Bytes per second: 44100 samples of 2 bytes.
  EXPECT_EQ(u32_at(b, 28), 88200u);
  EXPECT_EQ(u16_at(b, 32), 2u);
  EXPECT_EQ(u16_at(b, 34), 16u);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(u32_at(b, 40), 10u);
  EXPECT_EQ(u16_at(b, 44 + 2), 1u);
  // Sample i starts at 44 + 2 * i; -1 is stored in two's complement as 0xFFFF.
  EXPECT_EQ(u16_at(b, 44 + 4), 0xFFFFu);
  EXPECT_EQ(u16_at(b, 44 + 6), 0x7FFFu);
  EXPECT_EQ(u16_at(b, 44 + 8), 0x8000u);
}

TEST(WavFile, SampleCountEqualsTheEnvelopeDuration) {
  struct Case {
    const char* envelope;
    long samples;
  };
  // The three stages add up: 0.01 + 0.2 + 0.29 = 0.5 s, or 22050 samples. The last case lasts only
  // 0.44 of a sample and still yields one, so the clip is not empty.
  const Case cases[] = {
      {R"({"attack": 0.0, "sustain": 0.05, "decay": 0.0})", 2205},
      {R"({"attack": 0.01, "sustain": 0.2, "decay": 0.29})", 22050},
      {R"({"attack": 0.0, "sustain": 0.0, "decay": 0.00001})", 1},
  };
  for (const Case& c : cases) {
    const Clip clip = test::render_text(std::string(R"({"kind": "effect", "envelope": )") + c.envelope + "}");
    const std::string b = WavFile::encode(clip.samples, kSampleRate);
    EXPECT_EQ(static_cast<long>(clip.samples.size()), c.samples) << c.envelope;
    EXPECT_EQ(u32_at(b, 40), static_cast<uint32_t>(c.samples * 2)) << c.envelope;
  }
}

TEST(WavFile, WriteReplacesTheFileWholeAndAFailedWriteLeavesTheOldOne) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv_sfx_wav_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "clip.wav";
  WavFile::write(path, {1, 2, 3}, kSampleRate);
  EXPECT_EQ(read_all(path), WavFile::encode({1, 2, 3}, kSampleRate));
  // The temporary file must be gone after success, having been renamed to the final name.
  EXPECT_FALSE(std::filesystem::exists(dir / "clip.wav.part"));

  // A folder where the temporary file should go makes the write fail before the rename.
  std::filesystem::create_directory(dir / "clip.wav.part");
  EXPECT_THROW(WavFile::write(path, {9, 9}, kSampleRate), std::runtime_error);
  EXPECT_EQ(read_all(path), WavFile::encode({1, 2, 3}, kSampleRate));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::sfx
