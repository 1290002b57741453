/*
 * Builds the whole clip in memory, then puts it on disk in two steps: a temporary file takes the
 * bytes, and a rename moves it onto the target. If writing or renaming fails, it tries to delete
 * the temporary file before throwing.
 */
#include "sfx/WavFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace qv::sfx {

namespace {

// Lowest byte first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

std::string WavFile::encode(const std::vector<int16_t>& samples, int sample_rate) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36; 100 samples give 200
  // data bytes and a size of 236.
  put_u32(out, 36 + data_bytes);
  out += "WAVE";
  out += "fmt ";
  put_u32(out, 16);  // PCM format chunk size
  put_u16(out, 1);   // PCM
  put_u16(out, 1);   // mono
  put_u32(out, static_cast<uint32_t>(sample_rate));
  put_u32(out, static_cast<uint32_t>(sample_rate) * 2);  // byte rate
  put_u16(out, 2);   // block align
  put_u16(out, 16);  // bits per sample
  out += "data";
  put_u32(out, data_bytes);
  // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
  for (int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));
  return out;
}

void WavFile::write(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sample_rate) {
  const std::string bytes = encode(samples, sample_rate);
  std::filesystem::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(temp.string() + ": cannot create the file: " + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      // Closed before the removal because Windows normally refuses to delete an open file.
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw std::runtime_error(temp.string() + ": cannot write the file");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error(path.string() + ": cannot replace the file: " + ec.message());
  }
}

}  // namespace qv::sfx
