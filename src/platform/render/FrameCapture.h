#pragma once
// Draws frames of a runtime without a display: a software renderer on a memory surface, so the
// pixels are exact and the same on every machine. The screenshot tool and tests use it.

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/core/Vec2.h"

namespace qv {

class Runtime;
class RenderSystem;

class FrameCapture {
 public:
  // A surface of the runtime's screen size; `render` must be the runtime's RenderSystem.
  // ok() tells whether SDL could make it (error() says why).
  FrameCapture(Runtime& rt, RenderSystem& render);
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  // Draws the scene as it is now.
  void capture();
  // The pixel at (x, y) counted from the top-left, as 0xRRGGBB.
  uint32_t pixel(int x, int y) const;
  SDL_Surface* surface() const { return surface_; }
  // The last capture as PNG bytes; nullopt (with error()) when it cannot be encoded.
  std::optional<std::string> encode_png();
  // Writes the last capture as a PNG, whole or not at all; false (with error()) when it cannot.
  bool save_png(const std::string& file);

 private:
  Runtime& rt_;
  RenderSystem& render_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

}  // namespace qv
