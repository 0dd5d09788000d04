// The text screen: SDL window and paletted surface, cell rasterisation, event translation to key
// codes, mouse cells, modifiers and the main loop's wait.
#include "ui/screen.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "keycodes.h"
#include "platform/platform.h"
#include "ui/fonts.h"
#include "ui/utf8.h"

namespace {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureDeleter>;

using Palette = std::array<SDL_Color, 16>;

// The PC's text-mode colours; the bright components are 254, not 255.
constexpr Palette kDefaultPalette = {{
    {0, 0, 0, 255},
    {0, 0, 168, 255},
    {0, 168, 0, 255},
    {0, 168, 168, 255},
    {168, 0, 0, 255},
    {168, 0, 168, 255},
    {168, 84, 0, 255},
    {168, 168, 168, 255},
    {84, 84, 84, 255},
    {84, 84, 254, 255},
    {84, 254, 84, 255},
    {84, 254, 254, 255},
    {254, 84, 84, 255},
    {254, 84, 254, 255},
    {254, 254, 84, 255},
    {254, 254, 254, 255},
}};

constexpr int kBlinkPeriodMs = 250;
constexpr int kHighDpi = 144;
constexpr int kLargeOutputW = 1280;
constexpr int kLargeOutputH = 800;
constexpr int kMouseButtonLimit = 16;

// What a cell looks like once rasterised: its character and its attribute with the blink bit
// resolved (a hidden blinking glyph takes the background colour). Two cells with the same look
// give the same pixels, so a cell whose look has not changed need not be drawn again.
using CellLook = uint16_t;
// No cell has this look (the blink bit is always cleared), so a cell marked with it is drawn at
// its next refresh.
constexpr CellLook kUnknownLook = 0xffff;
using CellLooks = std::array<CellLook, UI_SCREEN_CELLS>;

// A rectangle of cells, end exclusive; empty while x1 >= x2.
struct CellBox {
  int x1 = UI_SCREEN_W;
  int y1 = UI_SCREEN_H;
  int x2 = 0;
  int y2 = 0;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  void Add(int column, int row) {
    x1 = std::min(x1, column);
    y1 = std::min(y1, row);
    x2 = std::max(x2, column + 1);
    y2 = std::max(y2, row + 1);
  }
};

struct ScreenState {
  bool video_started = false;
  const UiFont* font = nullptr;
  WindowHandle window;
  RendererHandle renderer;
  SurfaceHandle surface;
  // One streaming texture holds the picture between refreshes; only the pixels of cells that
  // changed are converted into it. Null until the first refresh, or when the renderer cannot
  // stream, in which case every refresh that changes something makes a texture of its own.
  TextureHandle texture;
  bool streaming_failed = false;
  // The whole surface must be converted again: new texture, new palette or a lost device.
  bool texture_stale = true;
  // The window needs its picture again although no pixel changed (it was exposed).
  bool present_due = true;
  // The look of each cell as the surface shows it.
  CellLooks shown{};
  // After a refresh of the whole screen: the cells it showed, its blink phase and whether any
  // of them blinked. While the buffer still holds the same bytes and the phase does not matter,
  // the next refresh has nothing to draw, which one comparison of the buffer tells.
  bool settled = false;
  UiScreen settled_cells{};
  bool settled_visible = false;
  bool settled_blinks = false;
  std::unique_ptr<UiScreen> buffer;
  Palette palette = kDefaultPalette;
  // Pixel size of the character area in window coordinates, fixed before the high-DPI step,
  // so that mouse positions map to cells whatever the renderer's output size.
  int screen_w = 0;
  int screen_h = 0;
  UiInputMode mode = UI_INPUT_NORMAL;
  int mouse_column = -1;
  int mouse_row = -1;
  UiEventFilter filter = nullptr;
  void* filter_data = nullptr;
  UiModifierSource modifiers = nullptr;
  UiClockSource clock = nullptr;
  UiPresentHook present_hook = nullptr;
  void* present_data = nullptr;
};

ScreenState state;

// The type of the event that UI_WakeWait pushes (no key code), registered with SDL when the
// screen opens; 0 while it is closed. Read on other threads.
std::atomic<Uint32> wake_event_type{0};

uint64_t Now() {
  return state.clock != nullptr ? state.clock() : SDL_GetTicks64();
}

bool BlinkVisible() {
  return (Now() / kBlinkPeriodMs) % 2 == 1;
}

// The desktop's horizontal DPI: the system's own answer where it has one, else SDL's. An
// unreadable resolution counts as low.
float DesktopDpi() {
  if (std::optional<int> dpi = PLATFORM_ScreenDpi()) {
    return static_cast<float>(*dpi);
  }
  float horizontal = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0) {
    return 0;
  }
  return horizontal;
}

const UiFont* ChooseFont() {
  if (const char* name = SDL_getenv("TEXTSCREEN_FONT")) {
    if (const UiFont* font = UI_FindFont(name)) {
      return font;
    }
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) {
    return UI_FindFont("normal-highdpi");
  }
  if (mode.w < 640 || mode.h < 480) {
    return UI_FindFont("small");
  }
  if (DesktopDpi() >= kHighDpi) {
    return UI_FindFont("large");
  }
  return UI_FindFont("normal-highdpi");
}

bool IsHighDpiChoice(const UiFont* font) {
  return font->bitmap.empty();
}

// A high-DPI window whose output is big enough shows the large font; otherwise the choice
// settles on the normal one.
const UiFont* ResolveHighDpi(const UiFont* font, SDL_Renderer* renderer) {
  if (!IsHighDpiChoice(font)) {
    return font;
  }
  int out_w = 0;
  int out_h = 0;
  if (SDL_GetRendererOutputSize(renderer, &out_w, &out_h) == 0 && out_w >= kLargeOutputW &&
      out_h >= kLargeOutputH) {
    return UI_FindFont("large");
  }
  return UI_FindFont("normal");
}

void ForgetPicture() {
  state.shown.fill(kUnknownLook);
  state.settled = false;
  state.texture_stale = true;
  state.present_due = true;
  state.streaming_failed = false;
}

void FreeScreen() {
  state.buffer.reset();
  state.texture.reset();
  state.surface.reset();
  state.renderer.reset();
  state.window.reset();
  state.font = nullptr;
  state.screen_w = 0;
  state.screen_h = 0;
  if (state.video_started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.video_started = false;
  }
}

int InitFailed() {
  FreeScreen();
  return 0;
}

CellLook LookOf(const uint8_t* cell, bool blink_visible) {
  uint8_t attribute = cell[1] & 0x7f;
  if ((cell[1] & UI_ATTR_BLINK) != 0 && !blink_visible) {
    attribute = static_cast<uint8_t>((attribute & 0x70) | ((attribute >> 4) & 0x07));
  }
  return static_cast<CellLook>(cell[0] | (attribute << 8));
}

void DrawCell(uint8_t* pixels, int pitch, int column, int row, CellLook look) {
  const int character = look & 0xff;
  const uint8_t attribute = static_cast<uint8_t>(look >> 8);
  const uint8_t background = (attribute >> 4) & 0x07;
  const uint8_t foreground = attribute & 0x0f;
  const UiFont& font = *state.font;
  const std::span<const uint8_t> bitmap = font.bitmap;
  size_t bit = static_cast<size_t>(character) * font.width * font.height;
  uint8_t* line = pixels + static_cast<ptrdiff_t>(row) * font.height * pitch + column * font.width;
  for (int y = 0; y < font.height; ++y, line += pitch) {
    for (int x = 0; x < font.width; ++x, ++bit) {
      const bool set = (bitmap[bit / 8] >> (bit % 8)) & 1;
      line[x] = set ? foreground : background;
    }
  }
}

// Draws the cells of the rectangle whose look differs from what the surface shows, and answers
// the box around them.
CellBox Rasterise(int x1, int y1, int x2, int y2) {
  CellBox changed;
  const bool visible = BlinkVisible();
  if (state.settled && (visible == state.settled_visible || !state.settled_blinks) &&
      *state.buffer == state.settled_cells) {
    return changed;
  }
  SDL_Surface* surface = state.surface.get();
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    return changed;
  }
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  bool blinks = false;
  for (int row = y1; row < y2; ++row) {
    for (int column = x1; column < x2; ++column) {
      const int index = row * UI_SCREEN_W + column;
      const uint8_t* cell = state.buffer->data() + index * 2;
      blinks = blinks || (cell[1] & UI_ATTR_BLINK) != 0;
      const CellLook look = LookOf(cell, visible);
      if (look != state.shown[index]) {
        DrawCell(pixels, surface->pitch, column, row, look);
        state.shown[index] = look;
        changed.Add(column, row);
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  // Only a refresh of every cell brings the whole surface in line with the buffer.
  state.settled = x1 == 0 && y1 == 0 && x2 == UI_SCREEN_W && y2 == UI_SCREEN_H;
  if (state.settled) {
    state.settled_cells = *state.buffer;
    state.settled_visible = visible;
    state.settled_blinks = blinks;
  }
  return changed;
}

bool MakeStreamingTexture() {
  if (state.texture) {
    return true;
  }
  if (state.streaming_failed) {
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  state.texture.reset(SDL_CreateTexture(state.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, state.surface->w,
                                        state.surface->h));
  state.streaming_failed = !state.texture;
  return !state.streaming_failed;
}

// Converts the pixels of the box from the paletted surface into the texture.
void Upload(const CellBox& box) {
  const SDL_Surface* surface = state.surface.get();
  const SDL_Rect rect = {box.x1 * state.font->width, box.y1 * state.font->height,
                         (box.x2 - box.x1) * state.font->width,
                         (box.y2 - box.y1) * state.font->height};
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(state.texture.get(), &rect, &locked, &pitch) != 0) {
    state.texture_stale = true;  // try again with the whole picture next time
    return;
  }
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < state.palette.size(); ++i) {
    const SDL_Color& c = state.palette[i];
    colours[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  }
  const auto* source = static_cast<const uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(rect.y) * surface->pitch + rect.x;
  auto* target = static_cast<uint8_t*>(locked);
  for (int y = 0; y < rect.h; ++y, source += surface->pitch, target += pitch) {
    auto* line = reinterpret_cast<uint32_t*>(target);
    for (int x = 0; x < rect.w; ++x) {
      line[x] = colours[source[x]];
    }
  }
  SDL_UnlockTexture(state.texture.get());
}

void Present() {
  SDL_Renderer* renderer = state.renderer.get();
  SDL_Surface* surface = state.surface.get();
  TextureHandle own;
  SDL_Texture* texture = state.texture.get();
  if (texture == nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    own.reset(SDL_CreateTextureFromSurface(renderer, surface));
    texture = own.get();
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture != nullptr) {
    int out_w = surface->w;
    int out_h = surface->h;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect target = {(out_w - surface->w) / 2, (out_h - surface->h) / 2, surface->w,
                             surface->h};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
  }
  SDL_RenderPresent(renderer);
  state.present_due = false;
  if (state.present_hook != nullptr) {
    state.present_hook(state.present_data);
  }
}

// Events that say the picture on the window was lost, which no key code reports.
void NoteWindowEvent(const SDL_Event& event) {
  if (event.type == SDL_RENDER_DEVICE_RESET) {
    state.texture.reset();  // the device took its textures with it
    state.texture_stale = true;
    state.present_due = true;
  } else if (event.type == SDL_RENDER_TARGETS_RESET) {
    state.present_due = true;
  } else if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        state.present_due = true;
        break;
      default:
        break;
    }
  }
}

// A key in normal mode: a key whose code is a printable character follows the keyboard layout
// (its key symbol); every other key keeps the code of its physical position.
int LayoutKey(const SDL_Keysym& keysym) {
  const int code = KC_FromScancode(keysym.scancode);
  if (code >= 32 && code <= 126) {
    return keysym.sym;
  }
  return code;
}

std::optional<int> TranslateKey(const SDL_Keysym& keysym) {
  switch (state.mode) {
    case UI_INPUT_RAW:
      return KC_FromScancode(keysym.scancode);
    case UI_INPUT_TEXT:
      // Typed characters arrive as text input; only the keys that end or edit the text count.
      if (keysym.sym != SDLK_BACKSPACE && keysym.sym != SDLK_RETURN && keysym.sym != SDLK_ESCAPE) {
        return std::nullopt;
      }
      return LayoutKey(keysym);
    case UI_INPUT_NORMAL:
    default:
      return LayoutKey(keysym);
  }
}

std::optional<int> TranslateText(const char* text) {
  if (state.mode != UI_INPUT_TEXT) {
    return std::nullopt;
  }
  const char* cursor = text;
  const uint32_t code_point = UI_Utf8Decode(&cursor);
  if (code_point < 128) {
    return static_cast<int>(code_point);
  }
  return static_cast<int>(code_point) + KC_CHAR_OFFSET;
}

std::optional<int> TranslateMotion() {
  int column = 0;
  int row = 0;
  UI_MouseCell(&column, &row);
  if (column == state.mouse_column && row == state.mouse_row) {
    return std::nullopt;
  }
  state.mouse_column = column;
  state.mouse_row = row;
  return KC_NONE;
}

std::optional<int> TranslateButton(int button) {
  // Button 0 does not exist in SDL; taking it would give 255, the Pause key.
  if (button < 1 || button >= kMouseButtonLimit) {
    return std::nullopt;
  }
  switch (button) {
    case SDL_BUTTON_LEFT:
      return KC_MOUSE_LEFT;
    case SDL_BUTTON_MIDDLE:
      return KC_MOUSE_MIDDLE;
    case SDL_BUTTON_RIGHT:
      return KC_MOUSE_RIGHT;
    default:
      return KC_MOUSE_BUTTON_OFFSET + button;
  }
}

std::optional<int> TranslateWheel(const SDL_MouseWheelEvent& wheel) {
  // A purely sideways turn scrolls nothing up or down.
  if (wheel.y == 0) {
    return std::nullopt;
  }
  return wheel.y > 0 ? KC_WHEEL_UP : KC_WHEEL_DOWN;
}

std::optional<int> TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return KC_ESCAPE;
    case SDL_KEYDOWN:
      return TranslateKey(event.key.keysym);
    case SDL_TEXTINPUT:
      return TranslateText(event.text.text);
    case SDL_MOUSEMOTION:
      return TranslateMotion();
    case SDL_MOUSEBUTTONDOWN:
      return TranslateButton(event.button.button);
    case SDL_MOUSEWHEEL:
      return TranslateWheel(event.wheel);
    default:
      return std::nullopt;
  }
}

}  // namespace

int UI_InitScreen() {
  if (state.window) {
    return 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return 0;
  }
  state.video_started = true;

  const UiFont* font = ChooseFont();
  state.screen_w = UI_SCREEN_W * font->width;
  state.screen_h = UI_SCREEN_H * font->height;

  const Uint32 flags = IsHighDpiChoice(font) ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
  state.window.reset(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      state.screen_w, state.screen_h, flags));
  if (!state.window) {
    return InitFailed();
  }
  state.renderer.reset(SDL_CreateRenderer(state.window.get(), -1, 0));
  if (!state.renderer) {
    return InitFailed();
  }
  state.font = ResolveHighDpi(font, state.renderer.get());

  state.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, UI_SCREEN_W * state.font->width,
                                                     UI_SCREEN_H * state.font->height, 8,
                                                     SDL_PIXELFORMAT_INDEX8));
  if (!state.surface) {
    return InitFailed();
  }
  state.palette = kDefaultPalette;
  if (SDL_SetPaletteColors(state.surface->format->palette, state.palette.data(), 0,
                           static_cast<int>(state.palette.size())) != 0) {
    return InitFailed();
  }

  state.buffer = std::make_unique<UiScreen>();  // value-initialised: all zeros
  ForgetPicture();
  // SDL starts with text input on; normal mode keeps it off until an input box asks for it.
  UI_SetInputMode(UI_INPUT_NORMAL);
  state.mouse_column = -1;
  state.mouse_row = -1;
  static const Uint32 registered = SDL_RegisterEvents(1);
  wake_event_type = registered != static_cast<Uint32>(-1) ? registered : 0;
  return 1;
}

void UI_ShutdownScreen() {
  wake_event_type = 0;
  FreeScreen();
}

uint8_t* UI_ScreenBuffer() {
  return state.buffer ? state.buffer->data() : nullptr;
}

SDL_Window* UI_ScreenWindow() {
  return state.window.get();
}

void UI_RefreshArea(int x, int y, int width, int height) {
  if (!state.buffer || !state.surface || !state.renderer) {
    return;
  }
  // Widen before adding so that huge sizes cannot overflow.
  const auto clamp = [](int64_t value, int limit) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
  };
  const int x1 = clamp(x, UI_SCREEN_W);
  const int x2 = clamp(static_cast<int64_t>(x) + width, UI_SCREEN_W);
  const int y1 = clamp(y, UI_SCREEN_H);
  const int y2 = clamp(static_cast<int64_t>(y) + height, UI_SCREEN_H);
  const CellBox changed = Rasterise(x1, y1, x2, y2);
  if (changed.Empty() && !state.texture_stale && !state.present_due) {
    return;  // the window already shows exactly this
  }
  if (MakeStreamingTexture()) {
    if (state.texture_stale) {
      state.texture_stale = false;
      Upload(CellBox{0, 0, UI_SCREEN_W, UI_SCREEN_H});
    } else if (!changed.Empty()) {
      Upload(changed);
    }
  } else {
    state.texture_stale = false;
  }
  Present();
}

void UI_RefreshScreen() {
  UI_RefreshArea(0, 0, UI_SCREEN_W, UI_SCREEN_H);
}

void UI_SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0 || index >= static_cast<int>(state.palette.size())) {
    return;
  }
  const auto component = [](int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); };
  SDL_Color& colour = state.palette[index];
  colour = {component(red), component(green), component(blue), 255};
  if (state.surface) {
    SDL_SetPaletteColors(state.surface->format->palette, &colour, index, 1);
  }
  // Every pixel of that colour changes, wherever it lies.
  state.texture_stale = true;
}

void UI_SetScreenTitle(const char* utf8_title) {
  if (state.window) {
    SDL_SetWindowTitle(state.window.get(), utf8_title != nullptr ? utf8_title : "");
  }
}

int UI_ReadKey() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    NoteWindowEvent(event);
    if (state.filter != nullptr && state.filter(&event, state.filter_data) != 0) {
      continue;
    }
    if (std::optional<int> key = TranslateEvent(event)) {
      return *key;
    }
  }
  return KC_NO_EVENT;
}

void UI_MouseCell(int* column, int* row) {
  int cell_x = 0;
  int cell_y = 0;
  if (state.window && state.screen_w > 0 && state.screen_h > 0) {
    int mouse_x = 0;
    int mouse_y = 0;
    SDL_GetMouseState(&mouse_x, &mouse_y);
    int window_w = 0;
    int window_h = 0;
    SDL_GetWindowSize(state.window.get(), &window_w, &window_h);
    cell_x = (mouse_x - (window_w - state.screen_w) / 2) * UI_SCREEN_W / state.screen_w;
    cell_y = (mouse_y - (window_h - state.screen_h) / 2) * UI_SCREEN_H / state.screen_h;
  }
  if (column != nullptr) {
    *column = std::clamp(cell_x, 0, UI_SCREEN_W - 1);
  }
  if (row != nullptr) {
    *row = std::clamp(cell_y, 0, UI_SCREEN_H - 1);
  }
}

int UI_ModifierDown(int which) {
  const SDL_Keymod held = state.modifiers != nullptr ? state.modifiers() : SDL_GetModState();
  switch (which) {
    case UI_MODIFIER_SHIFT:
      return (held & KMOD_SHIFT) != 0 ? 1 : 0;
    case UI_MODIFIER_CTRL:
      return (held & KMOD_CTRL) != 0 ? 1 : 0;
    case UI_MODIFIER_ALT:
      return (held & KMOD_ALT) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

void UI_SetInputMode(UiInputMode mode) {
  const bool active = SDL_IsTextInputActive() == SDL_TRUE;
  if (mode == UI_INPUT_TEXT && !active) {
    SDL_StartTextInput();
  } else if (mode != UI_INPUT_TEXT && active) {
    SDL_StopTextInput();
  }
  state.mode = mode;
}

UiInputMode UI_InputMode() {
  return state.mode;
}

void UI_SetEventFilter(UiEventFilter filter, void* user_data) {
  state.filter = filter;
  state.filter_data = filter != nullptr ? user_data : nullptr;
}

void UI_WaitForEvents(int timeout_ms) {
  int64_t timeout = timeout_ms;
  if (UI_AnyBlinkingCell() != 0) {
    // Wake just after the blink phase changes so that the blinking cells are redrawn.
    const int64_t remaining = kBlinkPeriodMs - static_cast<int64_t>(Now() % kBlinkPeriodMs);
    if (timeout == 0 || timeout > remaining) {
      timeout = remaining + 1;
    }
  }
  // SDL sleeps in the window system until an event comes or the time is up (0: no time limit);
  // an event pushed from another thread (UI_WakeWait) ends the sleep as well.
  if (timeout == 0) {
    SDL_WaitEvent(nullptr);
  } else {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(timeout, INT32_MAX)));
  }
  // Waiting marks the end of a poll cycle on the queue, and the next UI_ReadKey would stop
  // there, leaving the events that woke the wait to the pass after.
  SDL_FlushEvent(SDL_POLLSENTINEL);
}

void UI_WakeWait() {
  const Uint32 type = wake_event_type.load();
  if (type == 0) {
    return;
  }
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

int UI_AnyBlinkingCell() {
  if (!state.buffer) {
    return 0;
  }
  // Every wait asks, so the attributes are tested eight cells at a time: the blink bit of each
  // cell is the top bit of its second byte, whatever the byte order of a word.
  static const uint64_t kBlinkBits = [] {
    const std::array<uint8_t, 8> pattern = {0, UI_ATTR_BLINK, 0, UI_ATTR_BLINK,
                                            0, UI_ATTR_BLINK, 0, UI_ATTR_BLINK};
    uint64_t bits = 0;
    std::memcpy(&bits, pattern.data(), sizeof bits);
    return bits;
  }();
  const uint8_t* cells = state.buffer->data();
  for (int i = 0; i < UI_SCREEN_BYTES; i += 16) {
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, cells + i, sizeof first);
    std::memcpy(&second, cells + i + 8, sizeof second);
    if (((first | second) & kBlinkBits) != 0) {
      return 1;
    }
  }
  return 0;
}

const char* UI_ScreenFontName() {
  return state.font != nullptr ? state.font->name : "";
}

int UI_ScreenGlyphWidth() {
  return state.font != nullptr ? state.font->width : 0;
}

int UI_ScreenGlyphHeight() {
  return state.font != nullptr ? state.font->height : 0;
}

void UI_SetModifierSource(UiModifierSource source) {
  state.modifiers = source;
}

void UI_SetClockSource(UiClockSource source) {
  state.clock = source;
}

void UI_SetPresentHook(UiPresentHook hook, void* user_data) {
  state.present_hook = hook;
  state.present_data = hook != nullptr ? user_data : nullptr;
}
