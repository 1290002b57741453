/*
 * Works out a clip's length, sample rate and channel count from its headers, without decoding the
 * sound. read_clip_facts measures the file and lets its first four bytes, not its extension, pick
 * read_wav or read_ogg. Both seek to absolute positions on the shared stream, so it does not
 * matter where the caller left it. A failure comes back as a reading without facts, its text
 * starting with the file's path.
 */
#include "platform/audio/ClipFacts.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace qv {

namespace {

// Reads bytes lowest first, whatever the machine's own order: 44 AC 00 00 (hex) gives 44100. The
// top byte is widened to unsigned before its shift, as a value of 0x80 or more would reach the
// sign bit of an int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t le64(const unsigned char* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

ClipReading fail(const std::filesystem::path& file, const std::string& what) { return {std::nullopt, file.string() + ": " + what}; }

ClipReading read_wav(const std::filesystem::path& file, std::ifstream& in, uint64_t file_size) {
  unsigned char head[12];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return fail(file, "not a RIFF/WAVE file");
  uint64_t pos = 12;
  bool have_fmt = false;
  uint32_t rate = 0;
  uint16_t channels = 0, block = 0, format = 0;
  // Walk the chunks; a bounded count keeps a hostile file from spinning us.
  for (int guard = 0; guard < 1024 && pos + 8 <= file_size; ++guard) {
    unsigned char ch[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
    const uint32_t size = le32(ch + 4);
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      // Only the first 16 bytes are used; a longer chunk is fine, since the walk moves on by its
      // stated size.
      if (size < 16) return fail(file, "the \"fmt \" chunk is too short");
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) return fail(file, "the \"fmt \" chunk is cut off");
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      block = le16(f + 12);
      have_fmt = true;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      // The length needs the rate and frame size, so "fmt " must have been read by now.
      if (!have_fmt) return fail(file, "the \"data\" chunk comes before \"fmt \"");
      if (format != 1 && format != 3 && format != 0xFFFE) return fail(file, "format " + std::to_string(format) + " is neither PCM nor float");
      if (rate == 0 || channels == 0 || block == 0) return fail(file, "the \"fmt \" chunk gives no rate, channels or frame size");
      // A writer that could not seek back leaves the size at its maximum: count what is there.
      const uint64_t available = file_size - (pos + 8);
      const uint64_t bytes = size > available ? available : size;
      ClipFacts facts;
      facts.sample_rate = static_cast<int>(rate);
      facts.channels = channels;
      // The integer division drops an incomplete last frame. For example, 176400 bytes in frames
      // of 4 are 44100 frames, which at 44100 Hz last 1 second.
      facts.seconds = static_cast<double>(bytes / block) / rate;
      return {facts, {}};
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. The 64-bit sum
    // keeps a size near the 32-bit maximum from wrapping back to an earlier position.
    pos += 8 + static_cast<uint64_t>(size) + (size & 1u);
  }
  return fail(file, "no \"data\" chunk");
}

ClipReading read_ogg(const std::filesystem::path& file, std::ifstream& in, uint64_t file_size) {
  // The first page carries the Vorbis identification header with the sample rate.
  unsigned char first[58];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(first), sizeof first)) return fail(file, "too short for an Ogg stream");
  // 27 fixed bytes and a one-entry segment table make 28.
  const unsigned char* id = first + 28;  // after the page header with one segment
  if (std::memcmp(id, "\x01vorbis", 7) != 0) return fail(file, "not an Ogg Vorbis stream");
  const int channels = id[11];
  const uint32_t rate = le32(id + 12);
  if (rate == 0 || channels == 0) return fail(file, "the Vorbis header gives no rate or channels");
  // The last page's granule position is the stream's length in samples.
  const uint64_t tail = file_size < 65536 ? file_size : 65536;
  std::vector<unsigned char> buf(tail);
  in.clear();
  in.seekg(static_cast<std::streamoff>(file_size - tail));
  if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(tail))) return fail(file, "cannot read the end of the stream");
  // Searches backwards, so the first match is the one nearest the end. It starts 14 bytes before
  // the end because the position field takes bytes 6 to 13 of a page. The index is unsigned, so
  // the loop must break at 0 before it is decremented.
  for (size_t i = tail >= 14 ? tail - 14 : 0;; --i) {
    if (std::memcmp(&buf[i], "OggS", 4) == 0) {
      const uint64_t granule = le64(&buf[i + 6]);
      if (granule == ~0ull) return fail(file, "the last page has no position");
      ClipFacts facts;
      facts.sample_rate = static_cast<int>(rate);
      facts.channels = channels;
      // For example, a position of 88200 at 44100 Hz gives 2 seconds.
      facts.seconds = static_cast<double>(granule) / rate;
      return {facts, {}};
    }
    if (i == 0) break;
  }
  return fail(file, "no Ogg page found at the end");
}

}  // namespace

ClipReading read_clip_facts(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file, "cannot be opened");
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  // tellg gives -1 when it fails, so this also catches a file whose size cannot be found, before
  // the cast to unsigned.
  if (end <= 0) return fail(file, "is empty");
  const uint64_t size = static_cast<uint64_t>(end);
  unsigned char magic[4];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(magic), 4)) return fail(file, "too short for a sound file");
  if (std::memcmp(magic, "RIFF", 4) == 0) return read_wav(file, in, size);
  if (std::memcmp(magic, "OggS", 4) == 0) return read_ogg(file, in, size);
  return fail(file, "neither a WAV nor an Ogg file");
}

}  // namespace qv
