#include "platform/render/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/ContentLibrary.h"
#include "platform/core/Log.h"

namespace qv {

namespace {

constexpr float kBucketsPerDoubling = 8.0f;

bool ends_with(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

SpriteCache::~SpriteCache() {
  for (auto& [path, a] : assets_)
    for (auto& [b, v] : a->variants)
      if (v.tex.texture) SDL_DestroyTexture(v.tex.texture);
}

int SpriteCache::bucket_for(float scale) {
  // The nearest step: a picture is drawn at most about 4.5 % larger or smaller than rasterised.
  return static_cast<int>(std::lround(std::log2(scale) * kBucketsPerDoubling));
}

float SpriteCache::bucket_scale(int bucket) { return std::exp2(static_cast<float>(bucket) / kBucketsPerDoubling); }

size_t SpriteCache::texture_count() const {
  size_t n = 0;
  for (const auto& [path, a] : assets_) n += a->variants.size();
  return n;
}

SDL_Texture* SpriteCache::upload(SDL_Surface* surface) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SpriteCache::Asset* SpriteCache::asset(const ContentLibrary& content, const std::string& path, DebugLog& log) {
  auto it = assets_.find(path);
  if (it != assets_.end()) return it->second.get();
  auto a = std::make_unique<Asset>();
  Asset* out = a.get();
  assets_.emplace(path, std::move(a));
  auto fail = [&](const std::string& why) {
    out->failed = true;
    log.write("Render: cannot draw \"" + path + "\": " + why);
    return out;
  };
  const auto file = content.find_asset(path);
  if (!file) return fail("no such file in the content folder");
  std::ifstream in(*file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return fail("the file cannot be read");
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() > (64u << 20)) return fail("the file is larger than 64 MiB");
  out->vector = ends_with(path, ".svg");
  // SDL_image's SVG reader is lenient with text that is no SVG at all; refuse it here with a
  // clear reason instead.
  if (out->vector && std::string(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min<size_t>(bytes.size(), 4096))).find("<svg") == std::string::npos)
    return fail("no <svg> element in the file");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = out->vector ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) return fail(std::string("not a picture SDL_image can read (") + IMG_GetError() + ")");
  out->natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
  if (s->w <= 0 || s->h <= 0) {
    SDL_FreeSurface(s);
    return fail("the picture has no size");
  }
  if (out->vector) {
    out->bytes = std::move(bytes);
  } else {
    // A PNG keeps one texture at its own size; drawing scales it.
    Variant v;
    v.tex = {upload(s), s->w, s->h};
    ++rasterisations_;
    if (!v.tex.texture) {
      SDL_FreeSurface(s);
      return fail(std::string("cannot make a texture (") + SDL_GetError() + ")");
    }
    v.last_used = frame_;
    out->variants.emplace(0, v);
  }
  SDL_FreeSurface(s);
  return out;
}

std::optional<Vec2> SpriteCache::natural_size(const ContentLibrary& content, const std::string& path, DebugLog& log) {
  Asset* a = asset(content, path, log);
  if (a->failed) return std::nullopt;
  return a->natural;
}

const SpriteTexture* SpriteCache::get(const ContentLibrary& content, const std::string& path, float width, float height, DebugLog& log) {
  Asset* a = asset(content, path, log);
  if (a->failed) return nullptr;
  if (!a->vector) {
    Variant& v = a->variants.begin()->second;
    v.last_used = frame_;
    return &v.tex;
  }
  const float side = std::max(std::fabs(width) / a->natural.x, std::fabs(height) / a->natural.y);
  if (!(side > 0.0f) || !std::isfinite(side)) return nullptr;
  int bucket = bucket_for(side);
  // Never larger than the renderer can hold; a huge drawn size uses the largest texture.
  const float max_scale = static_cast<float>(kMaxSide) / std::max(a->natural.x, a->natural.y);
  while (bucket > 0 && bucket_scale(bucket) > max_scale) --bucket;
  auto it = a->variants.find(bucket);
  if (it == a->variants.end()) {
    const float s = bucket_scale(bucket);
    const int w = std::clamp(static_cast<int>(std::lround(a->natural.x * s)), 1, kMaxSide);
    const int h = std::clamp(static_cast<int>(std::lround(a->natural.y * s)), 1, kMaxSide);
    SDL_RWops* rw = SDL_RWFromConstMem(a->bytes.data(), static_cast<int>(a->bytes.size()));
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    Variant v;
    if (surf) {
      v.tex = {upload(surf), surf->w, surf->h};
      SDL_FreeSurface(surf);
    }
    ++rasterisations_;
    if (!v.tex.texture) {
      a->failed = true;
      log.write("Render: cannot rasterise \"" + path + "\" at " + std::to_string(w) + "x" + std::to_string(h) + ": " + SDL_GetError());
      return nullptr;
    }
    it = a->variants.emplace(bucket, v).first;
  }
  it->second.last_used = frame_;
  return &it->second.tex;
}

void SpriteCache::end_frame(uint64_t frame) {
  frame_ = frame;
  if (frame % 60 != 0) return;
  for (auto& [path, a] : assets_) {
    if (!a->vector) continue;  // one texture at its own size: cheap to keep
    for (auto it = a->variants.begin(); it != a->variants.end();) {
      if (frame - it->second.last_used > kIdleFrames) {
        SDL_DestroyTexture(it->second.tex.texture);
        it = a->variants.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace qv
