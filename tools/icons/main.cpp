// qv_icongen: draws an SVG picture into a square PNG of the given size, for the desktop icons
// the install puts in the hicolor theme (64, 128 and 256 pixels beside the scalable SVG).
//   qv_icongen IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qv_icongen IN.svg SIZE OUT.png\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[3];
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (!end || *end != '\0' || size < 16 || size > 1024) {
    std::fprintf(stderr, "qv_icongen: SIZE must be a whole number of pixels from 16 to 1024, not \"%s\"\n", argv[2]);
    return 2;
  }
  SDL_RWops* file = SDL_RWFromFile(in.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "qv_icongen: %s: %s\n", in.c_str(), SDL_GetError());
    return 1;
  }
  SDL_Surface* drawn = IMG_LoadSizedSVG_RW(file, static_cast<int>(size), static_cast<int>(size));
  SDL_RWclose(file);
  if (!drawn) {
    std::fprintf(stderr, "qv_icongen: %s: not a picture SDL_image can draw: %s\n", in.c_str(), IMG_GetError());
    return 1;
  }
  // A picture that is not square keeps its shape, centred on a transparent square.
  SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size), static_cast<int>(size), 32, SDL_PIXELFORMAT_RGBA32);
  int status = 1;
  if (square) {
    SDL_FillRect(square, nullptr, SDL_MapRGBA(square->format, 0, 0, 0, 0));
    SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
    SDL_Rect at{(square->w - drawn->w) / 2, (square->h - drawn->h) / 2, drawn->w, drawn->h};
    if (SDL_BlitSurface(drawn, nullptr, square, &at) == 0 && IMG_SavePNG(square, out.c_str()) == 0) status = 0;
    else std::fprintf(stderr, "qv_icongen: %s: %s\n", out.c_str(), SDL_GetError());
    SDL_FreeSurface(square);
  } else {
    std::fprintf(stderr, "qv_icongen: %s\n", SDL_GetError());
  }
  SDL_FreeSurface(drawn);
  return status;
}
