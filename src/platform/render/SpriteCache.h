#pragma once
// The pictures of sprites as textures of one renderer. SVG files are rasterised at the size they
// are drawn, rounded to the nearest step of about 9 %, so a sprite that grows or shrinks a little keeps
// its texture and one that changes a lot is rasterised again sharp; PNG files are read once at
// their own size. A texture not drawn for a while is let go. A file that cannot be read is
// logged once (file and reason) and drawn as nothing.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Vec2.h"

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
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The picture's own size in pixels (100 px per world unit), or nothing when it cannot be read.
  std::optional<Vec2> natural_size(const ContentLibrary& content, const std::string& path, DebugLog& log);
  // A texture for drawing the picture about `width` x `height` pixels large, or null.
  const SpriteTexture* get(const ContentLibrary& content, const std::string& path, float width, float height, DebugLog& log);
  // Frees what has not been drawn for kIdleFrames frames; `frame` counts drawn frames.
  void end_frame(uint64_t frame);

  uint64_t rasterisations() const { return rasterisations_; }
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
    Vec2 natural;
    std::vector<unsigned char> bytes;  // SVG source, kept to rasterise again without the disk
    std::map<int, Variant> variants;   // by bucket; a PNG has only bucket 0
  };
  Asset* asset(const ContentLibrary& content, const std::string& path, DebugLog& log);
  SDL_Texture* upload(SDL_Surface* surface);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
  uint64_t frame_ = 0;
  uint64_t rasterisations_ = 0;
};

}  // namespace qv
