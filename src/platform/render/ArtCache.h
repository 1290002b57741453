#pragma once
// Rasterised art kept on disk between runs, so the first frame of a window shows at once instead
// of waiting for every SVG to be rasterised again. An entry is keyed by the picture file's
// content (its hash and length, never its name, so edited art is never drawn stale) and by the
// size it is drawn at; a second kind of entry keeps only the picture's natural size.
//
// A cache file is trusted only when its header names exactly the key asked for and its pixels
// match the checksum it carries; anything else (a foreign file, a short or corrupt one, another
// version's) is ignored and written over with the fresh raster. Files are written beside their
// final name and renamed into place, so a run never reads another's half-written file. The
// folder is trimmed to a size limit, oldest use first. No SDL here: pixels are bytes. Every
// member may be called from several threads at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A fast 64-bit hash of bytes (for cache keys and checksums, not for security).
uint64_t hash_bytes(const void* data, size_t size, uint64_t seed = 0);

struct ArtKey {
  uint64_t content_hash = 0;
  uint64_t content_size = 0;
  int width = 0;  // pixels; 0 x 0 asks for the natural-size entry
  int height = 0;

  static ArtKey of(std::string_view content, int width, int height);
  // The entry's file name: "<hash>-<length>-<W>x<H>.raster" or "<hash>-<length>-natural.raster".
  std::string file_name() const;
};

struct ArtRaster {
  int width = 0;
  int height = 0;
  uint32_t format = 0;  // the pixel layout's tag, as the caller's image library names it
  std::vector<unsigned char> pixels;  // width * height * 4 bytes, rows without padding
};

class ArtCache {
 public:
  static constexpr uint64_t kDefaultLimit = 512ull << 20;
  // Pixels of one entry at most: larger rasters are not kept.
  static constexpr int64_t kMaxPixels = 4096ll * 4096ll;

  // `dir` need not exist yet; it is made on the first save.
  explicit ArtCache(std::filesystem::path dir, uint64_t limit_bytes = kDefaultLimit);

  // "$XDG_CACHE_HOME/quivorn/art", else "$HOME/.cache/quivorn/art"; none without either.
  static std::optional<std::filesystem::path> default_dir();

  const std::filesystem::path& dir() const { return dir_; }

  // The raster kept for the key, or none (missing, or not to be trusted: then logged). Its
  // pixels may be a pixel off the key's size: the rasteriser keeps a picture's shape.
  // `allowed_formats` lists the pixel layouts the caller can use; others count as foreign.
  std::optional<ArtRaster> load(const ArtKey& key, const std::vector<uint32_t>& allowed_formats) const;
  bool save(const ArtKey& key, const ArtRaster& raster) const;

  std::optional<std::pair<int, int>> load_natural(const ArtKey& content) const;
  bool save_natural(const ArtKey& content, int width, int height) const;

  // Lets go of the least recently used entries (and of temporary files a stopped run left)
  // while the folder is over its limit. The first save of a run does it.
  void trim() const;

  // Each problem met so far, once ("Art cache: ..." lines), for the caller's log: load and save
  // run on worker threads, which must not write to it.
  std::vector<std::string> take_warnings() const;

 private:
  std::optional<ArtRaster> read(const ArtKey& key, const std::vector<uint32_t>* allowed_formats, std::pair<int, int>* natural) const;
  bool write(const ArtKey& key, const ArtRaster* raster, std::pair<int, int> natural) const;
  void warn(const std::string& line) const;

  std::filesystem::path dir_;
  uint64_t limit_;
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace qv
