#include <array>
#include <cstring>
#include <iostream>

#include "platform/common/png_file.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// The picture on view, so an unchanged one is not shown again.
std::array<std::uint8_t, kScreenWidth * kScreenHeight> shownVideo{};
common::DacLevels shownDac{};
bool anyShown = false;

}  // namespace

namespace sdl {

bool OpenDisplay() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window = SDL_CreateWindow("Gravlok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                            SDL_WINDOW_RESIZABLE);
  if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr && window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer != nullptr) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
  }
  if (texture == nullptr) {
    std::cerr << "Cannot open the window: " << SDL_GetError() << "\n";
    return false;
  }
  // The VGA's 320 x 200 fills a 4:3 screen: each pixel is 1.2 times as tall as wide.
  SDL_RenderSetLogicalSize(renderer, 320, 240);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_StartTextInput();
  Redraw();
  return true;
}

void CloseDisplay() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void Redraw() {
  if (renderer == nullptr) return;
  SDL_RenderClear(renderer);
  if (anyShown) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void Present(const Surface& video, const common::DacLevels& dac) {
  if (texture == nullptr) return;
  if (anyShown && dac == shownDac && std::memcmp(video.data(), shownVideo.data(), shownVideo.size()) == 0) return;
  std::memcpy(shownVideo.data(), video.data(), shownVideo.size());
  shownDac = dac;
  anyShown = true;
  std::array<std::uint32_t, 256> colours;
  for (int c = 0; c < 256; ++c) {
    colours[c] = 0xFF000000u | (std::uint32_t{common::EightBitLevel(dac[c][0])} << 16) |
                 (std::uint32_t{common::EightBitLevel(dac[c][1])} << 8) | common::EightBitLevel(dac[c][2]);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[shownVideo[y * kScreenWidth + x]];
  }
  SDL_UnlockTexture(texture);
  Redraw();
}

void ToggleFullscreen() {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Redraw();
}

}  // namespace sdl
}  // namespace platform
