// The least a window can do before its first picture: SDL started for video, a 1024 x 768
// window with an accelerated renderer (the game's context bits), one clear and one present.
// Prints "first frame: N ms after launch" as `featherkin --log` does, timed from the same moment
// (while the program's statics are made), so that scripts/bench can pair the two on one machine
// and show what the game adds to a window's own start.
#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace {
const std::chrono::steady_clock::time_point launchTime = std::chrono::steady_clock::now();
}

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "fk_trivial_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("fk_trivial_window", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "fk_trivial_window: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launchTime)
          .count();
  std::fprintf(stderr, "fk_trivial_window: first frame: %.1f ms after launch\n", ms);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
