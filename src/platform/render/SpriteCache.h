#pragma once
// The pictures of sprites as textures of one renderer. SVG files are rasterised at the size they
// are drawn, rounded to the nearest step of about 9 %, so a sprite that grows or shrinks a little keeps
// its texture and one that changes a lot is rasterised again sharp; PNG files are read once at
// their own size. A texture not drawn for a while is let go. A file that cannot be read is
// logged once (file and reason) and drawn as nothing.
//
// While gathering, an SVG picture not at hand is not rasterised on the spot: natural_size() and
// get() answer nothing for it and note it, and fetch_wanted() then makes every noted one at
// once on all cores (from the disk cache, ArtCache, where it keeps them), so a new scene's art
// costs one short wait instead of one per picture.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/render/ArtCache.h"

namespace qv {

class ContentLibrary;
class DebugLog;

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

class SpriteCache {
 public:
  static constexpr int kMaxSide = 4096;
  // A texture unused for this many drawn frames is freed.
  static constexpr uint64_t kIdleFrames = 300;

  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  // Rasters kept between runs; without one every run rasterises anew.
  SpriteCache(SDL_Renderer* renderer, std::shared_ptr<const ArtCache> disk) : renderer_(renderer), disk_(std::move(disk)) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The picture's own size in pixels (100 px per world unit), or nothing when it cannot be read.
  std::optional<Vec2> natural_size(const ContentLibrary& content, const std::string& path, DebugLog& log);
  // A texture for drawing the picture about `width` x `height` pixels large, or null.
  const SpriteTexture* get(const ContentLibrary& content, const std::string& path, float width, float height, DebugLog& log);
  // Frees what has not been drawn for kIdleFrames frames; `frame` counts drawn frames.
  void end_frame(uint64_t frame);

  void set_gathering(bool on) { gathering_ = on; }
  bool has_wanted() const { return !wanted_.empty(); }
  // Makes what was noted while gathering, in parallel; failures are logged as get() logs them.
  void fetch_wanted(const ContentLibrary& content, DebugLog& log);

  // SVG rasters made here (a disk cache's pictures are not counted).
  uint64_t rasterisations() const { return rasterisations_; }
  uint64_t disk_hits() const { return disk_hits_; }
  size_t texture_count() const;

  // The bucket a drawn size falls in: rasterised sizes for a picture of natural size `natural`.
  static int bucket_for(float scale);
  static float bucket_scale(int bucket);

 private:
  struct Variant {
    SpriteTexture tex;
    uint64_t last_used = 0;
  };
  struct Asset {
    bool failed = false;
    bool vector = false;
    bool sized = false;  // natural is known (an SVG's may wait for fetch_wanted)
    Vec2 natural;
    ArtKey key;  // of the content
    std::vector<unsigned char> bytes;  // SVG source, kept to rasterise again without the disk
    std::map<int, Variant> variants;   // by bucket; a PNG has only bucket 0
  };
  // What fetch_wanted makes: an asset's natural size, or one of its variants.
  struct Want {
    std::string path;
    int bucket = 0;
    int width = 0, height = 0;  // 0 x 0: the natural size
  };
  struct Made;
  Asset* asset(const ContentLibrary& content, const std::string& path, DebugLog& log);
  SDL_Texture* upload(SDL_Surface* surface);
  // Thread-safe: reads or rasterises one want, and keeps a fresh raster on disk.
  void make(const Asset& a, const Want& w, Made& out) const;
  // On the drawing thread: takes the result in (natural size, or texture of the variant).
  const SpriteTexture* take(Asset& a, const std::string& path, const Want& w, Made& made, DebugLog& log);
  void want(const std::string& path, int bucket, int width, int height);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
  std::shared_ptr<const ArtCache> disk_;
  bool gathering_ = false;
  std::vector<Want> wanted_;
  uint64_t frame_ = 0;
  uint64_t rasterisations_ = 0;
  uint64_t disk_hits_ = 0;
};

}  // namespace qv
