/*
 * Turns picture files into textures and keeps them by path. Other pictures get one texture at
 * their own size, while an SVG is rasterised per size step (bucket) as get() asks for it. asset()
 * loads a file once, make() produces a size or raster without touching the renderer, and take()
 * uploads and logs the result. While gathering, misses are only listed; fetch_wanted() then runs
 * make() on several threads and take() on the calling one. An unseen SVG needs two such rounds,
 * since its raster size follows from its natural size.
 */
#include "platform/render/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>
#include <cstring>
#include <iterator>
#include <string_view>
#include <thread>

#include "platform/core/ContentLibrary.h"
#include "platform/core/Log.h"

namespace qv {

namespace {

// Neighbouring buckets are a factor of 2^(1/8), about 9 %, apart. An SVG growing from 1x to 2x
// passes buckets 0 to 8, each with its own texture, so more steps mean sharper pictures but more
// rasters.
constexpr float kBucketsPerDoubling = 8.0f;

// Ignores case in `s` only, so `suffix` must be lower case: "A.SVG" matches ".svg". The cast keeps
// bytes above 127 from reaching tolower as negative values.
bool ends_with(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

// Has to run while the renderer still lives, because SDL destroys a renderer's textures along with
// it.
SpriteCache::~SpriteCache() {
  for (auto& [path, a] : assets_)
    for (auto& [b, v] : a->variants)
      if (v.tex.texture) SDL_DestroyTexture(v.tex.texture);
}

// The scale must be finite and above zero. Scale 1 gives bucket 0, 2 gives 8, and 1.5 gives
// log2(1.5) * 8 = 4.68, so 5.
int SpriteCache::bucket_for(float scale) {
  // The nearest step: a picture is drawn at most about 4.5 % larger or smaller than rasterised.
  return static_cast<int>(std::lround(std::log2(scale) * kBucketsPerDoubling));
}

// The inverse of bucket_for() up to rounding: bucket 8 is scale 2, bucket -8 is 0.5, and bucket 5
// is about 1.542.
float SpriteCache::bucket_scale(int bucket) { return std::exp2(static_cast<float>(bucket) / kBucketsPerDoubling); }

size_t SpriteCache::texture_count() const {
  size_t n = 0;
  for (const auto& [path, a] : assets_) n += a->variants.size();
  return n;
}

// Uses the renderer, so it stays off the worker threads. The caller keeps the surface and must
// check for null; blending is set so that transparent pixels let the background through.
SDL_Texture* SpriteCache::upload(SDL_Surface* surface) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

namespace {

// The layouts of 32-bit pixels a kept raster may have: what SDL_image hands out and SDL uploads.
const std::vector<uint32_t>& raster_formats() {
  // All of these take 4 bytes a pixel, which the pitch of width * 4 in take() relies on.
  static const std::vector<uint32_t> formats = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888,
                                                SDL_PIXELFORMAT_BGRA8888};
  return formats;
}

// A view, not a copy: it holds only as long as the bytes are neither moved nor changed.
std::string_view as_text(const std::vector<unsigned char>& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

// One want's result, made on a worker and taken in on the drawing thread.
struct SpriteCache::Made {
  bool ok = false;
  bool from_disk = false;
  std::string error;
  // A want for the natural size fills these two; a want for a raster fills `raster` instead.
  int natural_w = 0, natural_h = 0;
  ArtRaster raster;
};

// Never returns null: a picture that cannot be used comes back with `failed` set, and callers must
// check that and `sized`.
SpriteCache::Asset* SpriteCache::asset(const ContentLibrary& content, const std::string& path, DebugLog& log) {
  auto it = assets_.find(path);
  if (it != assets_.end()) return it->second.get();
  auto a = std::make_unique<Asset>();
  Asset* out = a.get();
  // Entered before loading, so a failure is remembered too: the file is not read again and its
  // message is logged once, not every frame.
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
  // Reading through the stream's buffer leaves the stream's own state alone, so this catches a
  // file that did not open.
  if (!in.good() && !in.eof()) return fail("the file cannot be read");
  if (bytes.empty()) return fail("the file is empty");
  // The limit also keeps the size well within the int that SDL's memory reader takes.
  if (bytes.size() > (64u << 20)) return fail("the file is larger than 64 MiB");
  out->vector = ends_with(path, ".svg");
  // SDL_image's SVG reader is lenient with text that is no SVG at all; refuse it here with a
  // clear reason instead.
  if (out->vector && std::string(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min<size_t>(bytes.size(), 4096))).find("<svg") == std::string::npos)
    return fail("no <svg> element in the file");
  if (out->vector) {
    // The key comes from the file's content, so an edited picture gets a new one. It must be made
    // before the bytes are moved; they are kept because every new size is rasterised from them.
    out->key = ArtKey::of(as_text(bytes), 0, 0);
    out->bytes = std::move(bytes);
    // An SVG's natural size costs a whole raster: asked of the disk cache, or made with the rest.
    const Want w{path, 0, 0, 0};
    // The asset stays unsized until fetch_wanted(), and natural_size() and get() return nothing
    // for it until then.
    if (gathering_) {
      want(path, 0, 0, 0);
      return out;
    }
    Made made;
    make(*out, w, made);
    take(*out, path, w, made, log);
    return out;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) return fail(std::string("not a picture SDL_image can read (") + IMG_GetError() + ")");
  out->natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
  out->sized = true;
  if (s->w <= 0 || s->h <= 0) {
    SDL_FreeSurface(s);
    return fail("the picture has no size");
  }
  // A PNG keeps one texture at its own size; drawing scales it.
  Variant v;
  v.tex = {upload(s), s->w, s->h};
  ++rasterisations_;
  SDL_FreeSurface(s);
  if (!v.tex.texture) return fail(std::string("cannot make a texture (") + SDL_GetError() + ")");
  v.last_used = frame_;
  // get() takes this entry with variants.begin(), so a non-vector picture that did not fail must
  // always have it. end_frame() never drops it.
  out->variants.emplace(0, v);
  return out;
}

// Repeats are dropped, so many sprites showing one picture at one size cost one raster. take()
// also relies on this, as it stores a new texture over an old one without destroying that one.
void SpriteCache::want(const std::string& path, int bucket, int width, int height) {
  for (const Want& w : wanted_)
    if (w.path == path && w.bucket == bucket && w.width == width && w.height == height) return;
  wanted_.push_back({path, bucket, width, height});
}

// May run on several threads at once, even for the same asset: it only reads the asset and writes
// its own `out`. The disk cache is shared between those calls. A want of 0x0 asks for the natural
// size.
void SpriteCache::make(const Asset& a, const Want& w, Made& out) const {
  const bool natural = w.width == 0 && w.height == 0;
  if (disk_) {
    if (natural) {
      if (const auto size = disk_->load_natural(a.key)) {
        out.ok = out.from_disk = true;
        out.natural_w = size->first;
        out.natural_h = size->second;
        return;
      }
    } else {
      ArtKey key = a.key;
      key.width = w.width;
      key.height = w.height;
      if (auto r = disk_->load(key, raster_formats())) {
        out.ok = out.from_disk = true;
        out.raster = std::move(*r);
        return;
      }
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(a.bytes.data(), static_cast<int>(a.bytes.size()));
  SDL_Surface* s = natural ? IMG_LoadSVG_RW(rw) : IMG_LoadSizedSVG_RW(rw, w.width, w.height);
  SDL_RWclose(rw);
  if (!s) {
    out.error = IMG_GetError();
    return;
  }
  out.ok = true;
  if (natural) {
    out.natural_w = s->w;
    out.natural_h = s->h;
    SDL_FreeSurface(s);
    // The raster made to learn the size is thrown away; saving the size spares the next run that
    // work.
    if (disk_) disk_->save_natural(a.key, out.natural_w, out.natural_h);
    return;
  }
  // Rows copied without their padding: the kept raster is the same whatever the pitch.
  if (s->format->BytesPerPixel == 4 && SDL_LockSurface(s) == 0) {
    ArtRaster& r = out.raster;
    r.width = s->w;
    r.height = s->h;
    r.format = s->format->format;
    // A row's bytes without padding: 3 pixels make 12 bytes even if the pitch is 16. take()
    // rebuilds the surface with exactly this pitch.
    const size_t row = static_cast<size_t>(s->w) * 4;
    r.pixels.resize(row * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) std::memcpy(r.pixels.data() + row * static_cast<size_t>(y), static_cast<const unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, row);
    SDL_UnlockSurface(s);
  } else {
    out.ok = false;
    out.error = "the rasteriser handed out pixels of an unexpected layout";
  }
  SDL_FreeSurface(s);
  // Kept under the size asked for, which is what the next run asks again, even when the
  // rasteriser kept the picture's shape a pixel off it.
  if (out.ok && disk_) {
    ArtKey key = a.key;
    key.width = w.width;
    key.height = w.height;
    disk_->save(key, out.raster);
  }
}

// Belongs on the drawing thread. Returns the new texture, or null on failure and for a natural
// size, which only updates the asset. Warnings of the disk cache are logged here because make()
// may be on a worker.
const SpriteTexture* SpriteCache::take(Asset& a, const std::string& path, const Want& w, Made& made, DebugLog& log) {
  if (disk_)
    for (const std::string& line : disk_->take_warnings()) log.write(line);
  if (made.from_disk) ++disk_hits_;
  if (w.width == 0 && w.height == 0) {
    if (!made.ok || made.natural_w <= 0 || made.natural_h <= 0) {
      a.failed = true;
      log.write("Render: cannot draw \"" + path + "\": " +
                (made.ok ? std::string("the picture has no size") : "not a picture SDL_image can read (" + made.error + ")"));
      return nullptr;
    }
    a.natural = {static_cast<float>(made.natural_w), static_cast<float>(made.natural_h)};
    a.sized = true;
    return nullptr;
  }
  if (!made.from_disk) ++rasterisations_;
  Variant v;
  if (made.ok) {
    ArtRaster& r = made.raster;
    // The surface uses the raster's pixels in place, so they must outlive it; the texture gets its
    // own copy.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(r.pixels.data(), r.width, r.height, 32, r.width * 4, r.format);
    if (surf) {
      v.tex = {upload(surf), surf->w, surf->h};
      SDL_FreeSurface(surf);
    }
    r.pixels = {};
  }
  if (!v.tex.texture) {
    // One size that fails marks the whole picture as failed, so get() returns null for its other
    // sizes as well.
    a.failed = true;
    log.write("Render: cannot rasterise \"" + path + "\" at " + std::to_string(w.width) + "x" + std::to_string(w.height) + ": " +
              (made.ok ? std::string(SDL_GetError()) : made.error));
    return nullptr;
  }
  v.last_used = frame_;
  return &a.variants.insert_or_assign(w.bucket, v).first->second.tex;
}

void SpriteCache::fetch_wanted(const ContentLibrary&, DebugLog& log) {
  std::vector<Want> wants = std::move(wanted_);
  wanted_.clear();
  std::vector<Asset*> of;
  // at() finds every path because a want is listed only once its asset is in the map. The assets
  // are held by pointer, so these addresses stay good.
  for (const Want& w : wants) of.push_back(assets_.at(w.path).get());
  std::vector<Made> made(wants.size());
  // Every core at once; the list is short (the pictures of one screen), so plain threads do.
  const size_t workers = std::min<size_t>(wants.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The shared counter hands out each index once, and `made` already has its full length, so no
    // two threads write the same element.
    for (size_t i; (i = next++) < wants.size();) make(*of[i], wants[i], made[i]);
  };
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too: 3 wants on 8 cores start 2 threads. With no
  // wants, none start and work() ends at once.
  for (size_t t = 1; t < workers; ++t)
    threads.emplace_back([&work] {
      work();
      // SDL keeps per-thread data (its error text) for threads it did not start until told.
      SDL_TLSCleanup();
    });
  work();
  // All results must be finished before take() reads them. Taking them in the order asked keeps
  // the log's order independent of thread timing.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < wants.size(); ++i) take(*of[i], wants[i].path, wants[i], made[i], log);
}

std::optional<Vec2> SpriteCache::natural_size(const ContentLibrary& content, const std::string& path, DebugLog& log) {
  Asset* a = asset(content, path, log);
  if (a->failed || !a->sized) return std::nullopt;
  return a->natural;
}

// The pointer leads into the cache, and end_frame() may destroy its texture, so ask again each
// frame. Null means failed, not ready yet, or no usable size.
const SpriteTexture* SpriteCache::get(const ContentLibrary& content, const std::string& path, float width, float height, DebugLog& log) {
  Asset* a = asset(content, path, log);
  if (a->failed || !a->sized) return nullptr;
  if (!a->vector) {
    Variant& v = a->variants.begin()->second;
    v.last_used = frame_;
    return &v.tex;
  }
  // The larger ratio wins, so neither side is short of pixels beyond the bucket's rounding. A
  // 100x50 picture drawn at 150x50 gives max(1.5, 1) = 1.5, bucket 5, and a raster of 154x77.
  const float side = std::max(std::fabs(width) / a->natural.x, std::fabs(height) / a->natural.y);
  // Written as a negated comparison so that NaN is refused along with zero.
  if (!(side > 0.0f) || !std::isfinite(side)) return nullptr;
  int bucket = bucket_for(side);
  // Never larger than the renderer can hold; a huge drawn size uses the largest texture.
  const float max_scale = static_cast<float>(kMaxSide) / std::max(a->natural.x, a->natural.y);
  while (bucket > 0 && bucket_scale(bucket) > max_scale) --bucket;
  auto it = a->variants.find(bucket);
  if (it != a->variants.end()) {
    it->second.last_used = frame_;
    return &it->second.tex;
  }
  const float s = bucket_scale(bucket);
  // At least 1, since 0x0 would ask make() for the natural size. The upper bound matters when the
  // natural size itself exceeds kMaxSide, as the loop above stops at bucket 0.
  const int w = std::clamp(static_cast<int>(std::lround(a->natural.x * s)), 1, kMaxSide);
  const int h = std::clamp(static_cast<int>(std::lround(a->natural.y * s)), 1, kMaxSide);
  if (gathering_) {
    want(path, bucket, w, h);
    return nullptr;
  }
  const Want want_now{path, bucket, w, h};
  Made made;
  make(*a, want_now, made);
  return take(*a, path, want_now, made, log);
}

// Frame numbers must not go backwards, because the idle time is an unsigned difference. Sweeping
// only every 60th frame lets a texture outstay kIdleFrames by up to 60 frames.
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
