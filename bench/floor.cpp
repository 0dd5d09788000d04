// The least a program of the tool's kind does before its first frame: initialise SDL video,
// create a window and a renderer of the given size, and present one cleared frame.
// usage: quince-bench-floor WIDTH HEIGHT (QUINCE_BENCH_REPORT names the frame report)
#include <SDL.h>

#include <cstdlib>

#include "frame_report.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    return 2;
  }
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
  SDL_RenderPresent(renderer);
  recorder.Record(width, height);
  // Without "first-frame" the floor stays up until it is killed, for the idle comparison.
  SDL_Event event;
  for (;;) {
    SDL_WaitEvent(&event);
  }
}
