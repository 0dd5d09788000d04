// Move-only owners of SDL objects: one per kind, each freeing its object with the function SDL
// provides for it. The raw handle stays reachable (get) for the calls that need it. SDL_net's
// socket and packet owners are made from the same template where SDL_net is used (src/net), so
// that this header needs no SDL_net.
#pragma once

#include <SDL.h>

#include <utility>

template <typename T, auto Free>
class SdlOwner {
 public:
  SdlOwner() = default;
  explicit SdlOwner(T* handle) : handle_(handle) {}
  ~SdlOwner() { reset(); }
  SdlOwner(SdlOwner&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  SdlOwner& operator=(SdlOwner&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.handle_, nullptr));
    }
    return *this;
  }
  SdlOwner(const SdlOwner&) = delete;
  SdlOwner& operator=(const SdlOwner&) = delete;

  T* get() const { return handle_; }
  T* operator->() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the object held (if any) and takes `handle` instead.
  void reset(T* handle = nullptr) {
    if (handle_ != nullptr) {
      Free(handle_);
    }
    handle_ = handle;
  }

 private:
  T* handle_ = nullptr;
};

using SdlWindow = SdlOwner<SDL_Window, SDL_DestroyWindow>;
using SdlRenderer = SdlOwner<SDL_Renderer, SDL_DestroyRenderer>;
using SdlSurface = SdlOwner<SDL_Surface, SDL_FreeSurface>;
using SdlTexture = SdlOwner<SDL_Texture, SDL_DestroyTexture>;
using SdlJoystick = SdlOwner<SDL_Joystick, SDL_JoystickClose>;
using SdlGameController = SdlOwner<SDL_GameController, SDL_GameControllerClose>;
