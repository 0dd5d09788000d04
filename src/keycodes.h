// Key codes: one integer space for keys, mouse buttons and typed characters, and the
// translations between key codes, SDL scan codes and the PC set-1 codes of the config files.
#pragma once

#include <cstdint>

// Special values of the reader (the text screen's UI_ReadKey).
constexpr int KC_NONE = 0;       // a physical key without a code; also "nothing to route"
constexpr int KC_NO_EVENT = -1;  // no event pending

// Keys. Printable characters 32..126 are their own codes; letters are lower case.
constexpr int KC_TAB = 9;
constexpr int KC_ENTER = 13;
constexpr int KC_ESCAPE = 27;
constexpr int KC_SPACE = 32;
constexpr int KC_BACKSPACE = 127;
constexpr int KC_CTRL = 157;
constexpr int KC_LEFTARROW = 172;
constexpr int KC_UPARROW = 173;
constexpr int KC_RIGHTARROW = 174;
constexpr int KC_DOWNARROW = 175;
constexpr int KC_SHIFT = 182;
constexpr int KC_ALT = 184;
constexpr int KC_CAPSLOCK = 186;
constexpr int KC_F1 = 187;
constexpr int KC_F2 = 188;
constexpr int KC_F3 = 189;
constexpr int KC_F4 = 190;
constexpr int KC_F5 = 191;
constexpr int KC_F6 = 192;
constexpr int KC_F7 = 193;
constexpr int KC_F8 = 194;
constexpr int KC_F9 = 195;
constexpr int KC_F10 = 196;
constexpr int KC_NUMLOCK = 197;
constexpr int KC_SCROLLLOCK = 198;
constexpr int KC_HOME = 199;
constexpr int KC_PGUP = 201;
constexpr int KC_KEYPAD5 = 204;
constexpr int KC_END = 207;
constexpr int KC_PGDN = 209;
constexpr int KC_INSERT = 210;
constexpr int KC_DELETE = 211;
constexpr int KC_F11 = 215;
constexpr int KC_F12 = 216;
constexpr int KC_PRTSCR = 217;
constexpr int KC_PAUSE = 255;

// Mouse codes 256..271: windows route these by the mouse position instead of by focus.
constexpr int KC_MOUSE_FIRST = 256;
constexpr int KC_MOUSE_LEFT = 256;
constexpr int KC_MOUSE_RIGHT = 257;
constexpr int KC_MOUSE_MIDDLE = 258;
constexpr int KC_WHEEL_UP = 259;    // also mouse button 4
constexpr int KC_WHEEL_DOWN = 260;  // also mouse button 5
constexpr int KC_MOUSE_LAST = 271;
constexpr int KC_MOUSE_BUTTON_OFFSET = 255;  // mouse button n (1-based, below 16) is 255 + n

// A typed character at U+0080 or above is its code point plus this offset (codes from 512).
constexpr int KC_CHAR_OFFSET = 384;

// SDL scan codes 0..KC_SCANCODE_TABLE_SIZE-1 form the searchable part of the scan-code table;
// the modifier scan codes (224..231) translate too, but are outside that range.
constexpr int KC_SCANCODE_TABLE_SIZE = 104;

// Number of PC set-1 scan codes the configuration files use (0..127).
constexpr int KC_PC_SCANCODE_COUNT = 128;

// The key code of an SDL scan code (a USB HID keyboard usage); 0 for every scan code that has
// no key code. The keypad digits always give the cursor keys printed on them.
int KC_FromScancode(int sdl_scancode);

// The first SDL scan code in 0..KC_SCANCODE_TABLE_SIZE-1 whose key code equals key, searching
// upwards from 0, or -1 when there is none.
int KC_FirstScancode(int key);

// True for the mouse codes 256..271.
bool KC_IsMouse(int key);

// The key code of a PC set-1 scan code as stored in the configuration files; 0 outside 0..127.
int KC_FromPcScanCode(int pc_scancode);

// The PC set-1 scan code a key code is written as: Shift is always 54, otherwise the first scan
// code (from 0) whose key code matches, otherwise the key code itself.
int KC_ToPcScanCode(int key);
