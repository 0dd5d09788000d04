// The text screen's SDL video backend: window, renderer, paletted surface, streaming texture,
// present-on-change, palette, title and icon.
#include "ui/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "sdl_owners.h"

namespace {

// Keeps the screen as 8-bit palette indices in a surface and shows it through a renderer. The
// calls run in order: start video, open the window, make the surface, then repeatedly lock, draw,
// unlock and show. UI_VideoShow converts the changed cells to RGB in a streaming texture, and
// Present draws that texture centred in the window. Palette changes and window events draw nothing
// themselves; they set the flags texture_stale and present_due, which the next show acts on. All
// functions share the one state object below.
struct VideoState {
  bool started = false;
  SdlWindow window;
  SdlRenderer renderer;
  SdlSurface surface;
  // One streaming texture holds the picture between refreshes; only the pixels of cells that
  // changed are converted into it. Null until the first refresh, or when the renderer cannot
  // stream, in which case every refresh that changes something makes a texture of its own.
  SdlTexture texture;
  bool streaming_failed = false;
  // The whole surface must be converted again: new texture, new palette or a lost device.
  bool texture_stale = true;
  // The window needs its picture again although no pixel changed (it was exposed).
  bool present_due = true;
  std::array<SDL_Color, 16> palette{};
};

VideoState video;

bool MakeStreamingTexture() {
  if (video.texture) {
    return true;
  }
  // A failure is remembered, so that refreshes do not retry the creation each time.
  // UI_VideoMakeSurface and UI_VideoStop allow a new attempt.
  if (video.streaming_failed) {
    return false;
  }
  // SDL reads this hint when a texture is created, so it has to be set first.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  video.texture.reset(SDL_CreateTexture(video.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, video.surface->w,
                                        video.surface->h));
  video.streaming_failed = !video.texture;
  return !video.streaming_failed;
}

// Converts the pixels of the rectangle from the paletted surface into the texture.
void Upload(const SDL_Rect& rect) {
  const SDL_Surface* surface = video.surface.get();
  void* locked = nullptr;
  int pitch = 0;
  // The lock returns the address of the rectangle's top left pixel, so the target needs no offset
  // while the source does. Locked memory need not hold the old picture, so the loop below writes
  // every pixel of the rectangle.
  if (SDL_LockTexture(video.texture.get(), &rect, &locked, &pitch) != 0) {
    video.texture_stale = true;  // try again with the whole picture next time
    return;
  }
  // The table has 256 entries so that any byte in the surface is a valid index; those beyond the
  // 16 palette colours give black.
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < video.palette.size(); ++i) {
    const SDL_Color& c = video.palette[i];
    // Packed as RGB888, the texture's format: red 255, green 128, blue 0 becomes 0xFF8000.
    colours[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  }
  const auto* source = static_cast<const uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(rect.y) * surface->pitch + rect.x;
  auto* target = static_cast<uint8_t*>(locked);
  // Surface and texture rows can be padded differently, so each pointer advances by its own pitch,
  // in bytes.
  for (int y = 0; y < rect.h; ++y, source += surface->pitch, target += pitch) {
    auto* line = reinterpret_cast<uint32_t*>(target);
    for (int x = 0; x < rect.w; ++x) {
      line[x] = colours[source[x]];
    }
  }
  SDL_UnlockTexture(video.texture.get());
}

void Present() {
  SDL_Renderer* renderer = video.renderer.get();
  SDL_Surface* surface = video.surface.get();
  SdlTexture own;
  SDL_Texture* texture = video.texture.get();
  if (texture == nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    own.reset(SDL_CreateTextureFromSurface(renderer, surface));
    texture = own.get();
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture != nullptr) {
    UiSize output{surface->w, surface->h};
    SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
    // A window manager may give the window another size than the one asked for (full screen, a
    // tiling layout, a television's compositor): the picture then fills it as far as it can.
    const UiRect fit = UI_VideoFit(output, {surface->w, surface->h});
    // Whole multiples keep every glyph's pixels sharp; any other factor is smoothed, so that
    // rows and columns do not come out of uneven widths.
    const bool whole = fit.width % surface->w == 0 && fit.height % surface->h == 0 &&
                       fit.width / surface->w == fit.height / surface->h;
    SDL_SetTextureScaleMode(texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect target = {fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
  }
  SDL_RenderPresent(renderer);
  video.present_due = false;
}

}  // namespace

UiRect UI_VideoFit(UiSize outer, UiSize inner) {
  if (inner.width <= 0 || inner.height <= 0 || outer.width <= 0 || outer.height <= 0) {
    return {0, 0, inner.width, inner.height};
  }
  // Widened, so that no size a window can have overflows the products.
  const int64_t across = int64_t{outer.width} * inner.height;
  const int64_t down = int64_t{outer.height} * inner.width;
  UiRect fit{0, 0, outer.width, outer.height};
  if (across <= down) {
    fit.height = static_cast<int>(int64_t{inner.height} * outer.width / inner.width);
  } else {
    fit.width = static_cast<int>(int64_t{inner.width} * outer.height / inner.height);
  }
  // A sliver of a window still shows a pixel of the picture, and the mouse never divides by 0.
  fit.width = std::max(fit.width, 1);
  fit.height = std::max(fit.height, 1);
  fit.x = (outer.width - fit.width) / 2;
  fit.y = (outer.height - fit.height) / 2;
  return fit;
}

bool UI_VideoStart() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  video.started = true;
  return true;
}

void UI_VideoStop() {
  // Released in reverse order of dependence: destroying a renderer also frees its textures, so the
  // texture has to go before it, and the renderer before its window.
  video.texture.reset();
  video.surface.reset();
  video.renderer.reset();
  video.window.reset();
  video.streaming_failed = false;
  video.texture_stale = true;
  video.present_due = true;
  // The subsystem is reference counted, so it is quit only if UI_VideoStart succeeded.
  if (video.started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video.started = false;
  }
}

std::optional<UiSize> UI_VideoDesktopSize() {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) {
    return std::nullopt;
  }
  return UiSize{mode.w, mode.h};
}

float UI_VideoDesktopDpi() {
  float horizontal = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0) {
    return 0;
  }
  return horizontal;
}

std::optional<UiSize> UI_VideoUsableSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return std::nullopt;
  }
  return UiSize{usable.w, usable.h};
}

const char* UI_VideoDriverName() {
  return SDL_GetCurrentVideoDriver();
}

bool UI_VideoOnlyUnseenDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr ||
      (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) {
    return false;
  }
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  // With the driver "offscreen", an unset variable or the value "dummy" gives true, and
  // "OFFSCREEN" gives false, since case is ignored.
  return requested == nullptr || SDL_strcasecmp(requested, driver) != 0;
}

bool UI_VideoOpenWindow(UiSize size, bool high_dpi) {
  // Resizable, although it asks for its fixed size: on X11 a window that is not resizable
  // carries equal minimum and maximum size hints, and a window manager that honours them
  // (openbox does) makes it "full screen" at its asked size in the screen's corner.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (high_dpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
  video.window.reset(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      size.width, size.height, flags));
  if (!video.window) {
    return false;
  }
  video.renderer.reset(SDL_CreateRenderer(video.window.get(), -1, 0));
  return static_cast<bool>(video.renderer);
}

std::optional<UiSize> UI_VideoOutputSize() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(video.renderer.get(), &width, &height) != 0) {
    return std::nullopt;
  }
  return UiSize{width, height};
}

UiSize UI_VideoWindowSize() {
  UiSize size{0, 0};
  if (video.window) {
    SDL_GetWindowSize(video.window.get(), &size.width, &size.height);
  }
  return size;
}

bool UI_VideoMakeSurface(UiSize size, const UiColour (&palette)[16]) {
  video.surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 8, SDL_PIXELFORMAT_INDEX8));
  if (!video.surface) {
    return false;
  }
  for (size_t i = 0; i < video.palette.size(); ++i) {
    // This copy serves Upload, while the surface's own palette, set below, serves the conversion
    // in Present; both must hold the same colours.
    video.palette[i] = {palette[i].red, palette[i].green, palette[i].blue, 255};
  }
  video.texture_stale = true;
  video.present_due = true;
  video.streaming_failed = false;
  return SDL_SetPaletteColors(video.surface->format->palette, video.palette.data(), 0,
                              static_cast<int>(video.palette.size())) == 0;
}

bool UI_VideoReady() {
  // Locking and showing use the surface without checking it, so they need this to be true first.
  return video.surface && video.renderer;
}

SDL_Window* UI_VideoWindow() {
  return video.window.get();
}

void UI_VideoSetPaletteEntry(int index, UiColour colour) {
  // The index must be 0 to 15; it is not checked.
  SDL_Color& entry = video.palette[static_cast<size_t>(index)];
  entry = {colour.red, colour.green, colour.blue, 255};
  if (video.surface) {
    SDL_SetPaletteColors(video.surface->format->palette, &entry, index, 1);
  }
  // The texture holds finished RGB values, so a new colour reaches existing pixels only when the
  // whole surface is converted again.
  video.texture_stale = true;
}

void UI_VideoSetTitle(const char* utf8_title) {
  if (video.window) {
    SDL_SetWindowTitle(video.window.get(), utf8_title);
  }
}

void UI_VideoSetIcon(const UiIcon& icon) {
  if (!video.window) {
    return;
  }
  // SDL only reads the pixels, and frees nothing it did not allocate.
  SdlSurface surface(SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(icon.pixels.data()), icon.width,
                                              icon.height, 32, icon.pitch, UI_ICON_RMASK,
                                              UI_ICON_GMASK, UI_ICON_BMASK, UI_ICON_AMASK));
  // Without a surface the window keeps the system's default icon; nothing else depends on it.
  if (surface) {
    SDL_SetWindowIcon(video.window.get(), surface.get());
  }
}

bool UI_VideoLockPixels(UiPixels* pixels) {
  SDL_Surface* surface = video.surface.get();
  // Some surfaces need no lock; for those the pixels can be used directly and the unlock does
  // nothing.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    return false;
  }
  *pixels = {static_cast<uint8_t*>(surface->pixels), surface->pitch};
  return true;
}

void UI_VideoUnlockPixels() {
  if (SDL_MUSTLOCK(video.surface.get())) {
    SDL_UnlockSurface(video.surface.get());
  }
}

bool UI_VideoShow(const UiCellBox& changed, int glyph_width, int glyph_height) {
  if (changed.Empty() && !video.texture_stale && !video.present_due) {
    return false;  // the window already shows exactly this
  }
  if (MakeStreamingTexture()) {
    if (video.texture_stale) {
      // Cleared before the upload, because Upload sets it again when the lock fails. Clearing it
      // afterwards would lose that retry.
      video.texture_stale = false;
      Upload(SDL_Rect{0, 0, video.surface->w, video.surface->h});
    } else if (!changed.Empty()) {
      // Cells become pixels, with x2 and y2 exclusive: columns 2 to 5 and rows 1 to 2 with 8 x 16
      // glyphs give a 24 x 16 rectangle at (16, 16).
      Upload(SDL_Rect{changed.x1 * glyph_width, changed.y1 * glyph_height,
                      (changed.x2 - changed.x1) * glyph_width,
                      (changed.y2 - changed.y1) * glyph_height});
    }
  } else {
    // Present converts the whole surface on this path, so nothing stays stale. Left set, the flag
    // would force a present on every call.
    video.texture_stale = false;
  }
  Present();
  return true;
}

void UI_VideoNoteEvent(const SDL_Event& event) {
  if (event.type == SDL_RENDER_DEVICE_RESET) {
    // The surface lives in ordinary memory and survives, so the next show can rebuild the texture
    // from it.
    video.texture.reset();  // the device took its textures with it
    video.texture_stale = true;
    video.present_due = true;
  } else if (event.type == SDL_RENDER_TARGETS_RESET) {
    // Only render target contents are lost here; the streaming texture is not a target, so
    // presenting again is enough.
    video.present_due = true;
  } else if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      // A new size also moves the centred picture, whose position Present works out afresh each
      // time.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        video.present_due = true;
        break;
      default:
        break;
    }
  }
}
