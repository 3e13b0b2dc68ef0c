// Rasterises an SVG into a square PNG with SDL_image: the installed icon's
// sizes are made from the one vector icon at build time.
//
//   rasterise_icon IN.svg OUT.png SIZE

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rasterise_icon IN.svg OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size <= 0 || size > 4096) {
    std::fprintf(stderr, "rasterise_icon: bad size '%s'\n", argv[3]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "rasterise_icon: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  // The picture keeps its aspect: centre it on a transparent square.
  SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  int status = 1;
  if (square) {
    SDL_FillRect(square, nullptr, 0);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect at{(size - picture->w) / 2, (size - picture->h) / 2, picture->w, picture->h};
    if (SDL_BlitSurface(picture, nullptr, square, &at) == 0 && IMG_SavePNG(square, argv[2]) == 0) status = 0;
    SDL_FreeSurface(square);
  }
  if (status != 0) std::fprintf(stderr, "rasterise_icon: cannot write %s: %s\n", argv[2], SDL_GetError());
  SDL_FreeSurface(picture);
  return status;
}
