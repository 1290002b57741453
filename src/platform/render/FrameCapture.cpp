/*
 * Renders a runtime into memory and turns the resulting surface into pixels or PNG bytes. The
 * constructor makes the surface, then the renderer, then points the RenderSystem at that renderer;
 * a step that fails stops there with error_ set and renderer_ null, after which capture does
 * nothing. Each capture draws on the same surface, which pixel and encode_png read, so they show
 * the latest one. The buffer_ functions form the stream through which SDL_image writes the PNG.
 */
#include "platform/render/FrameCapture.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/core/FileOutput.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace qv {

FrameCapture::FrameCapture(Runtime& rt, RenderSystem& render) : rt_(rt), render_(render) {
  const Vec2 size = rt.screen_size();
  const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
  if (w < 1 || h < 1 || w > 16384 || h > 16384) {
    error_ = "screen size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make a surface: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
    return;
  }
  render_.set_target(renderer_);
}

// Detaches the RenderSystem only if it still draws here, so a target set later by someone else
// survives. The renderer goes before the surface it draws on.
FrameCapture::~FrameCapture() {
  if (render_.target() == renderer_) render_.set_target(nullptr);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void FrameCapture::capture() {
  if (!renderer_) return;
  render_.render(rt_);
  SDL_RenderPresent(renderer_);
}

uint32_t FrameCapture::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // pitch is the row length in bytes and may exceed w * 4, so the row is found in bytes and only
  // then indexed as 32-bit pixels; the mask drops alpha.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

namespace {

// An SDL stream that grows a string, so the PNG is whole in memory before any byte reaches disk.
struct PngBuffer {
  std::string bytes;
  size_t at = 0;
};

Sint64 buffer_size(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<PngBuffer*>(rw->hidden.unknown.data1)->bytes.size()); }

Sint64 buffer_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* b = static_cast<PngBuffer*>(rw->hidden.unknown.data1);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(b->at) : static_cast<Sint64>(b->bytes.size());
  if (base + offset < 0) return -1;
  b->at = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(b->at);
}

size_t buffer_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t buffer_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* b = static_cast<PngBuffer*>(rw->hidden.unknown.data1);
  const size_t n = size * count;
  // Overwrites in place and grows only for what passes the end: with 10 bytes held and at = 8,
  // writing 4 resizes to 12.
  if (b->at + n > b->bytes.size()) b->bytes.resize(b->at + n);
  b->bytes.replace(b->at, n, static_cast<const char*>(data), n);
  b->at += n;
  return count;
}

int buffer_close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::optional<std::string> FrameCapture::encode_png() {
  if (!surface_) return std::nullopt;
  PngBuffer buffer;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error_ = std::string("cannot encode the PNG: ") + SDL_GetError();
    return std::nullopt;
  }
  rw->size = buffer_size;
  rw->seek = buffer_seek;
  rw->read = buffer_read;
  rw->write = buffer_write;
  rw->close = buffer_close;
  rw->hidden.unknown.data1 = &buffer;
  // The 1 makes SDL_image close the stream, which runs buffer_close and frees rw; the bytes
  // outlive it because buffer is a local here.
  const int rc = IMG_SavePNG_RW(surface_, rw, 1);
  if (rc != 0) {
    error_ = std::string("cannot encode the PNG: ") + IMG_GetError();
    return std::nullopt;
  }
  return std::move(buffer.bytes);
}

bool FrameCapture::save_png(const std::string& file) {
  const auto png = encode_png();
  if (!png) return false;
  return write_file_whole(file, *png, error_);
}

}  // namespace qv
