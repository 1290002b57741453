#pragma once
// Pictures of text as textures of one renderer: each (text, pixel size, colour, weight, wrap
// width, alignment) is rasterised once and reused for as long as it keeps being drawn. Alpha is
// not part of it: fading a label costs nothing. Fonts are DejaVu Sans from `font_dir`; a missing
// font is logged once and text is then not drawn.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Vec2.h"

namespace qv {

class DebugLog;

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

struct TextRequest {
  const std::string* text = nullptr;
  int pixel_size = 16;
  Color color;
  bool bold = false;
  int wrap_width = 0;  // pixels; 0 breaks lines only at "\n"
  int align = 1;       // 0 left, 1 centre, 2 right (of the lines within the picture)
};

class TextCache {
 public:
  static constexpr int kMaxPixelSize = 512;
  static constexpr uint64_t kIdleFrames = 300;

  TextCache(SDL_Renderer* renderer, std::filesystem::path font_dir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Null for empty text or when it cannot be drawn (logged once).
  const TextTexture* get(const TextRequest& request, DebugLog& log);
  void end_frame(uint64_t frame);

  uint64_t rasterisations() const { return rasterisations_; }
  size_t texture_count() const { return entries_.size(); }

 private:
  struct Entry {
    TextTexture tex;
    uint64_t last_used = 0;
  };
  TTF_Font* font(int pixel_size, bool bold, DebugLog& log);

  SDL_Renderer* renderer_;
  std::filesystem::path font_dir_;
  bool ttf_ready_ = false;
  bool font_failed_[2] = {false, false};
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused between calls, so a hit allocates nothing
  uint64_t frame_ = 0;
  uint64_t rasterisations_ = 0;
};

}  // namespace qv
