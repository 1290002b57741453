#include "platform/render/FrameCapture.h"

#include <SDL_image.h>

#include <cmath>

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
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

bool FrameCapture::save_png(const std::string& file) {
  if (!surface_) return false;
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    error_ = "cannot write " + file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace qv
