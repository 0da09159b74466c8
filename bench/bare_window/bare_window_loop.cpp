// The least a window can cost: a 320 x 200 picture changed every frame, scaled
// to a 960 x 720 window surface by SDL and shown 35 times a second. The game's
// window is measured against it.

#include <cstdint>

#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_XRGB8888);
  if (window == nullptr || picture == nullptr) return 1;
  const Uint64 period = SDL_GetPerformanceFrequency() / 35;
  Uint64 next = SDL_GetPerformanceCounter();
  for (std::uint32_t frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) return 0;
    }
    for (int y = 0; y < 200; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
      for (int x = 0; x < 320; ++x) row[x] = (static_cast<std::uint32_t>(x + frame) & 255) * 0x010101u;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return 1;
    SDL_BlitScaled(picture, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window);
    next += period;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
  }
}
