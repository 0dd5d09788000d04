// The least a program of the tool's kind does before its first frame: initialise SDL video,
// create a window and a renderer of the given size, and present one cleared frame. With
// "picture", the frame also shows a texture of the window's size, as any picture needs.
// usage: quince-bench-floor WIDTH HEIGHT [picture] (QUINCE_BENCH_REPORT names the frame report)
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_report.h"

int main(int argc, char* argv[]) {
  if (argc != 3 && argc != 4) {
    return 2;
  }
  const bool picture = argc == 4 && std::string(argv[3]) == "picture";
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  bench::FrameRecorder recorder;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                        height, SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (picture) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x00a8a8a8);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer);
  recorder.Record(width, height);
  // Without "first-frame" the floor stays up until it is killed, for the idle comparison.
  SDL_Event event;
  for (;;) {
    SDL_WaitEvent(&event);
  }
}
