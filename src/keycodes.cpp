// Key codes: the SDL scan-code table and the PC set-1 table of the configuration files.
#include "keycodes.h"

#include <SDL_scancode.h>  // enum values only; this unit calls no SDL function

#include <array>

namespace {

// Key code by SDL scan code (USB HID keyboard usage), for 0..KC_SCANCODE_TABLE_SIZE-1.
constexpr std::array<int, KC_SCANCODE_TABLE_SIZE> kScancodeKeys = [] {
  // Value-initialised to 0, which is KC_NONE, so any scan code not assigned below reads as having
  // no key code.
  std::array<int, KC_SCANCODE_TABLE_SIZE> t{};
  // SDL numbers the letters consecutively in alphabetical order, as it does 1 to 9 below. Its 0
  // comes after 9, so that digit is set on its own.
  for (int i = 0; i < 26; ++i) {
    t[SDL_SCANCODE_A + i] = 'a' + i;
  }
  for (int i = 0; i < 9; ++i) {
    t[SDL_SCANCODE_1 + i] = '1' + i;
  }
  t[SDL_SCANCODE_0] = '0';
  t[SDL_SCANCODE_RETURN] = KC_ENTER;
  t[SDL_SCANCODE_ESCAPE] = KC_ESCAPE;
  t[SDL_SCANCODE_BACKSPACE] = KC_BACKSPACE;
  t[SDL_SCANCODE_TAB] = KC_TAB;
  t[SDL_SCANCODE_SPACE] = KC_SPACE;
  t[SDL_SCANCODE_MINUS] = '-';
  t[SDL_SCANCODE_EQUALS] = '=';
  t[SDL_SCANCODE_LEFTBRACKET] = '[';
  t[SDL_SCANCODE_RIGHTBRACKET] = ']';
  t[SDL_SCANCODE_BACKSLASH] = '\\';
  t[SDL_SCANCODE_SEMICOLON] = ';';
  t[SDL_SCANCODE_APOSTROPHE] = '\'';
  t[SDL_SCANCODE_GRAVE] = '`';
  t[SDL_SCANCODE_COMMA] = ',';
  t[SDL_SCANCODE_PERIOD] = '.';
  t[SDL_SCANCODE_SLASH] = '/';
  t[SDL_SCANCODE_CAPSLOCK] = KC_CAPSLOCK;
  // Only F1 to F10 have consecutive key codes (187 to 196). The next code, 197, is Num Lock, so
  // F11 and F12 need their own lines.
  for (int i = 0; i < 10; ++i) {
    t[SDL_SCANCODE_F1 + i] = KC_F1 + i;
  }
  t[SDL_SCANCODE_F11] = KC_F11;
  t[SDL_SCANCODE_F12] = KC_F12;
  t[SDL_SCANCODE_PRINTSCREEN] = KC_PRTSCR;
  t[SDL_SCANCODE_SCROLLLOCK] = KC_SCROLLLOCK;
  t[SDL_SCANCODE_PAUSE] = KC_PAUSE;
  t[SDL_SCANCODE_INSERT] = KC_INSERT;
  t[SDL_SCANCODE_HOME] = KC_HOME;
  t[SDL_SCANCODE_PAGEUP] = KC_PGUP;
  t[SDL_SCANCODE_DELETE] = KC_DELETE;
  t[SDL_SCANCODE_END] = KC_END;
  t[SDL_SCANCODE_PAGEDOWN] = KC_PGDN;
  t[SDL_SCANCODE_RIGHT] = KC_RIGHTARROW;
  t[SDL_SCANCODE_LEFT] = KC_LEFTARROW;
  t[SDL_SCANCODE_DOWN] = KC_DOWNARROW;
  t[SDL_SCANCODE_UP] = KC_UPARROW;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = KC_NUMLOCK;
  // Keypad keys share codes with the main keys, so several scan codes can map to one key code. The
  // reverse search then returns the lower scan code, which is the main key's.
  t[SDL_SCANCODE_KP_DIVIDE] = '/';
  t[SDL_SCANCODE_KP_MULTIPLY] = '*';
  t[SDL_SCANCODE_KP_MINUS] = '-';
  t[SDL_SCANCODE_KP_PLUS] = '+';
  t[SDL_SCANCODE_KP_ENTER] = KC_ENTER;
  // The keypad digits act as the cursor keys printed on them, whatever Num Lock says.
  t[SDL_SCANCODE_KP_1] = KC_END;
  t[SDL_SCANCODE_KP_2] = KC_DOWNARROW;
  t[SDL_SCANCODE_KP_3] = KC_PGDN;
  t[SDL_SCANCODE_KP_4] = KC_LEFTARROW;
  // The middle keypad key has no cursor key on it and gets a code of its own.
  t[SDL_SCANCODE_KP_5] = KC_KEYPAD5;
  t[SDL_SCANCODE_KP_6] = KC_RIGHTARROW;
  t[SDL_SCANCODE_KP_7] = KC_HOME;
  t[SDL_SCANCODE_KP_8] = KC_UPARROW;
  t[SDL_SCANCODE_KP_9] = KC_PGUP;
  t[SDL_SCANCODE_KP_0] = KC_INSERT;
  t[SDL_SCANCODE_KP_EQUALS] = '=';
  return t;
}();

// Ties the table size to the last scan code filled in above, so that changing one without the
// other fails to compile.
static_assert(SDL_SCANCODE_KP_EQUALS == KC_SCANCODE_TABLE_SIZE - 1);

// Key code by PC set-1 scan code: the numbers the game writes for its key variables.
constexpr std::array<int, KC_PC_SCANCODE_COUNT> kPcScanCodeKeys = {
    0,   27,  49,  50,  51,  52,  53,  54,  55,  56,  57,  48,  45,  61,  127, 9,    // 0-15
    113, 119, 101, 114, 116, 121, 117, 105, 111, 112, 91,  93,  13,  157, 97,  115,  // 16-31
    100, 102, 103, 104, 106, 107, 108, 59,  39,  96,  182, 92,  122, 120, 99,  118,  // 32-47
    98,  110, 109, 44,  46,  47,  182, 42,  184, 32,  186, 187, 188, 189, 190, 191,  // 48-63
    192, 193, 194, 195, 196, 255, 198, 199, 173, 201, 45,  172, 204, 174, 43,  207,  // 64-79
    175, 209, 210, 211, 0,   0,   0,   215, 216, 0,   0,   0,   0,   0,   0,   0,    // 80-95
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 96-111
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   217, 0,    // 112-127
};

// Shift has two scan codes; the right one is the one written, whichever was read.
constexpr int kPcShiftScanCode = 54;

}  // namespace

int KC_FromScancode(int sdl_scancode) {
  // The check also keeps negative numbers away from the array index.
  if (sdl_scancode >= 0 && sdl_scancode < KC_SCANCODE_TABLE_SIZE) {
    return kScancodeKeys[sdl_scancode];
  }
  // The modifiers lie beyond the table. Left and right give the same key code, so callers cannot
  // tell them apart.
  switch (sdl_scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return KC_CTRL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return KC_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return KC_ALT;
    default:
      return KC_NONE;
  }
}

// Returns the lowest match: KC_HOME gives the Home key, not keypad 7. Ctrl, Shift and Alt give -1
// because only the switch in KC_FromScancode knows them, and KC_NONE gives 0 because entry 0 is
// empty.
int KC_FirstScancode(int key) {
  for (int s = 0; s < KC_SCANCODE_TABLE_SIZE; ++s) {
    if (kScancodeKeys[s] == key) {
      return s;
    }
  }
  return -1;
}

bool KC_IsMouse(int key) {
  // The range starts just above KC_PAUSE (255), the highest keyboard code, and ends below the
  // typed characters, which start at 512.
  return key >= KC_MOUSE_FIRST && key <= KC_MOUSE_LAST;
}

int KC_FromPcScanCode(int pc_scancode) {
  // Values from a configuration file can be any integer, so the range is checked before indexing.
  if (pc_scancode < 0 || pc_scancode >= KC_PC_SCANCODE_COUNT) {
    return KC_NONE;
  }
  return kPcScanCodeKeys[pc_scancode];
}

int KC_ToPcScanCode(int key) {
  // Without this case the search below would stop at 42, the first of the two entries holding
  // KC_SHIFT.
  if (key == KC_SHIFT) {
    return kPcShiftScanCode;
  }
  // Where two scan codes share a key code, the lower one is written. A '-' read as 74 (keypad) has
  // key code 45 and goes back as 12 (main row).
  for (int s = 0; s < KC_PC_SCANCODE_COUNT; ++s) {
    if (kPcScanCodeKeys[s] == key) {
      return s;
    }
  }
  // KC_NUMLOCK, for example, is not in the table, so 197 itself is returned, which lies outside
  // the scan-code range.
  return key;
}
