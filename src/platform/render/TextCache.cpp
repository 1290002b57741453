/*
 * Turns text requests into textures through two maps: open fonts by size and weight, and finished
 * pictures by a string key. get() builds the key and looks it up; on a miss it takes a font from
 * font(), renders, uploads and stores the result, even an empty one. end_frame() sets the frame
 * number that get() stamps on entries, and drops the ones left unused.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace qv {

namespace {

// Clamping before the cast keeps out-of-range colours from wrapping; a non-finite channel counts
// as 1. So 0.5 gives 128, and NaN gives 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path font_dir) : renderer_(renderer), font_dir_(std::move(font_dir)) {
  ttf_ready_ = TTF_Init() == 0;
}

TextCache::~TextCache() {
  // Textures go while the renderer still exists, so the cache must be destroyed before it; fonts
  // must be closed before TTF_Quit().
  for (auto& [k, e] : entries_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttf_ready_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixel_size, bool bold, DebugLog& log) {
  auto key = std::make_pair(pixel_size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  if (!ttf_ready_) {
    if (!font_failed_[bold]) log.write(std::string("Render: text cannot be drawn: ") + TTF_GetError());
    // The flag is per weight, not per size: after one failure no further size of that weight is
    // opened, while sizes already open keep working.
    font_failed_[bold] = true;
  } else if (!font_failed_[bold]) {
    const auto file = font_dir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    f = TTF_OpenFont(file.string().c_str(), pixel_size);
    if (!f) {
      font_failed_[bold] = true;
      log.write("Render: cannot open the font " + file.string() + " (" + TTF_GetError() +
                "); text is not drawn. Install Debian's fonts-dejavu-core.");
    }
  }
  fonts_.emplace(key, f);
  return f;
}

const TextTexture* TextCache::get(const TextRequest& r, DebugLog& log) {
  if (!r.text || r.text->empty()) return nullptr;
  const int size = std::clamp(r.pixel_size, 1, kMaxPixelSize);
  const SDL_Color c{channel(r.color.r), channel(r.color.g), channel(r.color.b), 255};
  key_.assign(*r.text);
  // Ends the text, so "A3" at size 6 and "A" at size 36 get different keys.
  key_ += '\0';
  key_ += std::to_string(size);
  key_ += ',';
  key_ += std::to_string((c.r << 16) | (c.g << 8) | c.b);
  key_ += r.bold ? ",b," : ",r,";
  key_ += std::to_string(std::max(r.wrap_width, 0));
  key_ += ',';
  key_ += static_cast<char>('0' + std::clamp(r.align, 0, 2));
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.tex.texture ? &it->second.tex : nullptr;
  }
  Entry e;
  e.last_used = frame_;
  if (TTF_Font* f = font(size, r.bold, log)) {
    static const int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    // The font is shared by requests of differing alignment, so this is set before each rendering.
    TTF_SetFontWrappedAlign(f, aligns[std::clamp(r.align, 0, 2)]);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, r.text->c_str(), c, static_cast<Uint32>(std::max(r.wrap_width, 0)));
    ++rasterisations_;
    if (s) {
      e.tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.tex.width = s->w;
      e.tex.height = s->h;
      if (e.tex.texture) SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    // A failed text is kept as an empty entry so it is not tried again every frame.
    if (!e.tex.texture) log.write(std::string("Render: cannot draw a text of ") + std::to_string(r.text->size()) + " bytes: " + TTF_GetError());
  }
  // Map nodes don't move on rehash, so the returned pointer holds until end_frame() erases the
  // entry.
  auto [pos, inserted] = entries_.emplace(key_, e);
  return pos->second.tex.texture ? &pos->second.tex : nullptr;
}

void TextCache::end_frame(uint64_t frame) {
  frame_ = frame;
  // Sweeping only on multiples of 60 means an entry last used at frame 10 goes at frame 360.
  if (frame % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame - it->second.last_used > kIdleFrames) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qv
