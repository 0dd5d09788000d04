// The text screen: its lifecycle, the cell buffer, the font choice, refreshes through the
// rasteriser and the video backend, and input through the input backend. No SDL here.
#include "ui/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "keycodes.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/raster.h"
#include "ui/screen_seam.h"
#include "ui/sdl_gamepad.h"
#include "ui/sdl_input.h"
#include "ui/sdl_video.h"

namespace {

using Palette = UiColour[16];

// The PC's text-mode colours; the bright components are 254, not 255.
constexpr UiColour kDefaultPalette[16] = {
    {0, 0, 0},     {0, 0, 168},     {0, 168, 0},    {0, 168, 168},   {168, 0, 0},   {168, 0, 168},
    {168, 84, 0},  {168, 168, 168}, {84, 84, 84},   {84, 84, 254},   {84, 254, 84}, {84, 254, 254},
    {254, 84, 84}, {254, 84, 254},  {254, 254, 84}, {254, 254, 254},
};

constexpr int kBlinkPeriodMs = 250;
constexpr int kHighDpi = 144;
constexpr int kLargeOutputW = 1280;
constexpr int kLargeOutputH = 800;

struct ScreenState {
  bool open = false;
  const UiFont* font = nullptr;
  UiRaster raster;
  std::unique_ptr<UiScreen> buffer;
  // Pixel size of the character area in window coordinates, fixed before the high-DPI step,
  // so that mouse positions map to cells whatever the renderer's output size.
  int screen_w = 0;
  int screen_h = 0;
  UiInputMode mode = UI_INPUT_NORMAL;
  UiEventFilter filter = nullptr;
  void* filter_data = nullptr;
  UiModifierSource modifiers = nullptr;
  UiClockSource clock = nullptr;
  UiPresentHook present_hook = nullptr;
  void* present_data = nullptr;

  // An open screen stays open (UI_ShutdownScreen closes it, for whoever opened it); the input
  // mode, the filter and the replaced sources go back to their start.
  void Reset() {
    mode = UI_INPUT_NORMAL;
    filter = nullptr;
    filter_data = nullptr;
    modifiers = nullptr;
    clock = nullptr;
    present_hook = nullptr;
    present_data = nullptr;
  }
};

ScreenState& State() {
  return STATE_Module<ScreenState, ResetOrder::kScreen>();
}

uint64_t Now() {
  return State().clock != nullptr ? State().clock() : UI_InputTicks();
}

bool BlinkVisible() {
  return (Now() / kBlinkPeriodMs) % 2 == 1;
}

// The desktop's horizontal DPI: the system's own answer where it has one, else SDL's, else the
// desktop's DPI setting. An unreadable resolution counts as low.
float DesktopDpi() {
  if (std::optional<int> dpi = PLATFORM_ScreenDpi()) {
    return static_cast<float>(*dpi);
  }
  const float horizontal = UI_VideoDesktopDpi();
  if (horizontal <= 0) {
    return PLATFORM_DesktopDpi(UI_VideoDriverName()).value_or(0);
  }
  return horizontal;
}

const UiFont* ChooseFont() {
  if (const char* name = std::getenv("TEXTSCREEN_FONT")) {
    if (const UiFont* font = UI_FindFont(name)) {
      return font;
    }
  }
  const std::optional<UiSize> desktop = UI_VideoDesktopSize();
  if (!desktop) {
    return UI_FindFont("normal-highdpi");
  }
  if (desktop->width < 640 || desktop->height < 480) {
    return UI_FindFont("small");
  }
  if (DesktopDpi() >= kHighDpi) {
    // A window bigger than the room the desktop leaves it would be placed partly off the screen,
    // its title and bottom rows cut off.
    const UiFont* large = UI_FindFont("large");
    const std::optional<UiSize> usable = UI_VideoUsableSize();
    if (usable && (usable->width < UI_SCREEN_W * large->width ||
                   usable->height < UI_SCREEN_H * large->height)) {
      return UI_FindFont("normal");
    }
    return large;
  }
  return UI_FindFont("normal-highdpi");
}

bool IsHighDpiChoice(const UiFont* font) {
  return font->bitmap.empty();
}

// A high-DPI window whose output is big enough shows the large font; otherwise the choice
// settles on the normal one.
const UiFont* ResolveHighDpi(const UiFont* font) {
  if (!IsHighDpiChoice(font)) {
    return font;
  }
  const std::optional<UiSize> output = UI_VideoOutputSize();
  if (output && output->width >= kLargeOutputW && output->height >= kLargeOutputH) {
    return UI_FindFont("large");
  }
  return UI_FindFont("normal");
}

void FreeScreen() {
  UI_InputStopPadRepeat();
  UI_PadNavStop();
  UI_InputDisableWake();
  State().buffer.reset();
  State().font = nullptr;
  State().raster.font = nullptr;
  State().screen_w = 0;
  State().screen_h = 0;
  State().open = false;
  UI_VideoStop();
}

int InitFailed() {
  FreeScreen();
  return 0;
}

}  // namespace

int UI_InitScreen() {
  if (State().open) {
    return 1;
  }
  if (!UI_VideoStart()) {
    return 0;
  }
  const UiFont* font = ChooseFont();
  State().screen_w = UI_SCREEN_W * font->width;
  State().screen_h = UI_SCREEN_H * font->height;
  if (!UI_VideoOpenWindow({State().screen_w, State().screen_h}, IsHighDpiChoice(font))) {
    return InitFailed();
  }
  State().font = ResolveHighDpi(font);
  if (!UI_VideoMakeSurface({UI_SCREEN_W * State().font->width, UI_SCREEN_H * State().font->height},
                           kDefaultPalette)) {
    return InitFailed();
  }
  State().open = true;
  State().buffer = std::make_unique<UiScreen>();  // value-initialised: all zeros
  State().raster.font = State().font;
  UI_RasterForget(State().raster);
  // SDL starts with text input on; normal mode keeps it off until an input box asks for it.
  UI_SetInputMode(UI_INPUT_NORMAL);
  UI_InputForgetMouseCell();
  UI_InputEnableWake();
  return 1;
}

void UI_ShutdownScreen() {
  FreeScreen();
}

uint8_t* UI_ScreenBuffer() {
  return State().buffer ? State().buffer->data() : nullptr;
}

SDL_Window* UI_ScreenWindow() {
  return UI_VideoWindow();
}

void UI_RefreshArea(int x, int y, int width, int height) {
  if (!State().buffer || !UI_VideoReady()) {
    return;
  }
  // Widen before adding so that huge sizes cannot overflow.
  const auto clamp = [](int64_t value, int limit) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
  };
  const UiCellBox area{clamp(x, UI_SCREEN_W), clamp(y, UI_SCREEN_H),
                       clamp(static_cast<int64_t>(x) + width, UI_SCREEN_W),
                       clamp(static_cast<int64_t>(y) + height, UI_SCREEN_H)};
  const bool visible = BlinkVisible();
  UiCellBox changed;
  UiPixels pixels{};
  if (!UI_RasterSettled(State().raster, *State().buffer, visible) && UI_VideoLockPixels(&pixels)) {
    changed = UI_Rasterise(State().raster, *State().buffer, pixels, area, visible);
    UI_VideoUnlockPixels();
  }
  if (UI_VideoShow(changed, State().font->width, State().font->height) &&
      State().present_hook != nullptr) {
    State().present_hook(State().present_data);
  }
}

void UI_RefreshScreen() {
  UI_RefreshArea(0, 0, UI_SCREEN_W, UI_SCREEN_H);
}

void UI_SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0 || index >= 16) {
    return;
  }
  const auto component = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
  UI_VideoSetPaletteEntry(index, {component(red), component(green), component(blue)});
}

void UI_SetScreenTitle(const char* utf8_title) {
  UI_VideoSetTitle(utf8_title != nullptr ? utf8_title : "");
}

void UI_SetScreenIcon() {
  UI_VideoSetIcon(UI_WindowIcon());
}

bool UI_ScreenUnseen() {
  return State().open && UI_VideoOnlyUnseenDisplay();
}

int UI_ReadKey() {
  return UI_InputReadKey(State().mode, State().filter, State().filter_data);
}

void UI_MouseCell(int* column, int* row) {
  int cell_x = 0;
  int cell_y = 0;
  if (State().open && State().screen_w > 0 && State().screen_h > 0) {
    int mouse_x = 0;
    int mouse_y = 0;
    UI_InputMousePosition(&mouse_x, &mouse_y);
    // The picture fills the window as the video backend shows it, scaled when the window is not
    // the size it asked for.
    const UiRect picture = UI_VideoFit(UI_VideoWindowSize(), {State().screen_w, State().screen_h});
    if (picture.width > 0 && picture.height > 0) {
      cell_x = (mouse_x - picture.x) * UI_SCREEN_W / picture.width;
      cell_y = (mouse_y - picture.y) * UI_SCREEN_H / picture.height;
    }
  }
  if (column != nullptr) {
    *column = std::clamp(cell_x, 0, UI_SCREEN_W - 1);
  }
  if (row != nullptr) {
    *row = std::clamp(cell_y, 0, UI_SCREEN_H - 1);
  }
}

int UI_ModifierDown(int which) {
  const int held = State().modifiers != nullptr ? State().modifiers() : UI_InputModifiers();
  return UI_InputModifierHeld(held, which) ? 1 : 0;
}

void UI_SetInputMode(UiInputMode mode) {
  UI_InputSetMode(mode);
  State().mode = mode;
}

UiInputMode UI_InputMode() {
  return State().mode;
}

void UI_SetEventFilter(UiEventFilter filter, void* user_data) {
  State().filter = filter;
  State().filter_data = filter != nullptr ? user_data : nullptr;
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
  UI_InputWait(timeout);
}

void UI_WakeWait() {
  UI_InputWake();
}

int UI_AnyBlinkingCell() {
  if (!State().buffer) {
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
  const uint8_t* cells = State().buffer->data();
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
  return State().font != nullptr ? State().font->name : "";
}

int UI_ScreenGlyphWidth() {
  return State().font != nullptr ? State().font->width : 0;
}

int UI_ScreenGlyphHeight() {
  return State().font != nullptr ? State().font->height : 0;
}

void UI_SetModifierSource(UiModifierSource source) {
  State().modifiers = source;
}

void UI_SetClockSource(UiClockSource source) {
  State().clock = source;
}

void UI_SetPresentHook(UiPresentHook hook, void* user_data) {
  State().present_hook = hook;
  State().present_data = hook != nullptr ? user_data : nullptr;
}
