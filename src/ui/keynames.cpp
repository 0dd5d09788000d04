// Key names: the layout's names through SDL's keyboard layer, with a fixed table behind them.
#include "ui/keynames.h"

#include <iterator>
#include <vector>

#include "keycodes.h"
#include "state_reset.h"
#include "ui/keynames_seam.h"
#include "ui/sdl_input.h"
#include "ui/utf8.h"

namespace {

struct KeyNameEntry {
  int key;
  const char* name;
};

// Searched from the top; the first entry with the key code wins.
constexpr KeyNameEntry kKeyNames[] = {
    {KC_BACKSPACE, "BACKSP"},
    {KC_TAB, "TAB"},
    {KC_INSERT, "INS"},
    {KC_DELETE, "DEL"},
    {KC_PGUP, "PGUP"},
    {KC_PGDN, "PGDN"},
    {KC_ENTER, "ENTER"},
    {KC_ESCAPE, "ESC"},
    {KC_F1, "F1"},
    {KC_F2, "F2"},
    {KC_F3, "F3"},
    {KC_F4, "F4"},
    {KC_F5, "F5"},
    {KC_F6, "F6"},
    {KC_F7, "F7"},
    {KC_F8, "F8"},
    {KC_F9, "F9"},
    {KC_F10, "F10"},
    {KC_F11, "F11"},
    {KC_F12, "F12"},
    {KC_HOME, "HOME"},
    {KC_END, "END"},
    {'-', "-"},
    {'=', "="},
    {KC_NUMLOCK, "NUMLCK"},
    {KC_SCROLLLOCK, "SCRLCK"},
    {KC_PAUSE, "PAUSE"},
    {KC_PRTSCR, "PRTSC"},
    {KC_UPARROW, "UP"},
    {KC_DOWNARROW, "DOWN"},
    {KC_LEFTARROW, "LEFT"},
    {KC_RIGHTARROW, "RIGHT"},
    {KC_ALT, "ALT"},
    {KC_ALT, "ALT"},
    {KC_SHIFT, "SHIFT"},
    {KC_CAPSLOCK, "CAPS"},
    {KC_CTRL, "CTRL"},
    {KC_KEYPAD5, "NUM5"},
    {KC_SPACE, "SPACE"},
    {'a', "A"},
    {'b', "B"},
    {'c', "C"},
    {'d', "D"},
    {'e', "E"},
    {'f', "F"},
    {'g', "G"},
    {'h', "H"},
    {'i', "I"},
    {'j', "J"},
    {'k', "K"},
    {'l', "L"},
    {'m', "M"},
    {'n', "N"},
    {'o', "O"},
    {'p', "P"},
    {'q', "Q"},
    {'r', "R"},
    {'s', "S"},
    {'t', "T"},
    {'u', "U"},
    {'v', "V"},
    {'w', "W"},
    {'x', "X"},
    {'y', "Y"},
    {'z', "Z"},
    {'0', "0"},
    {'1', "1"},
    {'2', "2"},
    {'3', "3"},
    {'4', "4"},
    {'5', "5"},
    {'6', "6"},
    {'7', "7"},
    {'8', "8"},
    {'9', "9"},
    {'[', "["},
    {']', "]"},
    {';', ";"},
    {'`', "`"},
    {',', ","},
    {'.', "."},
    {'/', "/"},
    {'\\', "\\"},
    {'\'', "'"},
};
static_assert(std::size(kKeyNames) == 84);

// The action bar and the key input widget have room for six cells of name.
constexpr int kMaxLayoutNameLength = 6;

// Whether a layout's name fits: at most six code points, every one shown by code page 437.
bool LayoutNameFits(const char* name) {
  int count = 0;
  while (*name != '\0') {
    const char* before = name;
    const uint32_t code_point = UI_Utf8Decode(&name);
    if (name == before || UI_UnicodeToCodePage(code_point) < 0) {
      return false;  // an invalid sequence, or a character the screen cannot show
    }
    if (++count > kMaxLayoutNameLength) {
      return false;
    }
  }
  return true;
}

struct KeyNameState {
  UiKeyLayoutSource layout = UI_InputLayoutKeyName;
};

KeyNameState& State() {
  return STATE_Module<KeyNameState, ResetOrder::kScreen>();
}

// The layout's name for the first physical key of key code key; later scan codes with the same
// key code (the keypad's) are not tried. The text is the layout source's, valid until its next
// call.
const char* LayoutName(int key) {
  const int scancode = KC_FirstScancode(key);
  if (scancode < 0) {
    return nullptr;
  }
  const char* name = State().layout(scancode);
  if (name == nullptr || !LayoutNameFits(name)) {
    return nullptr;
  }
  return name;
}

const char* TableName(int key) {
  for (const KeyNameEntry& entry : kKeyNames) {
    if (entry.key == key) {
      return entry.name;
    }
  }
  return nullptr;
}

// The window action bars and the help hint ask for key names on every redraw, so the name is
// found without building a string.
const char* NameOf(int key) {
  // Enter and Escape are named alike under every layout: windows show them in their action bars.
  if (key == KC_ENTER || key == KC_ESCAPE) {
    return TableName(key);
  }
  if (const char* name = LayoutName(key)) {
    return name;
  }
  return TableName(key);
}

}  // namespace

void UI_SetKeyLayoutSource(UiKeyLayoutSource source) {
  State().layout = source != nullptr ? source : UI_InputLayoutKeyName;
}

std::optional<std::string> UI_KeyName(int key) {
  if (const char* name = NameOf(key)) {
    return std::string(name);
  }
  return std::nullopt;
}

void UI_DescribeKey(int key, char* buffer, size_t size) {
  if (size == 0) {
    return;
  }
  const char* name = NameOf(key);
  if (name == nullptr) {
    UI_FormatBounded(buffer, size, "??%i", key);
    return;
  }
  UI_CopyBounded(buffer, name, size);
  for (char* c = buffer; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') {
      *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
}

std::string UI_DescribeKey(int key, size_t size) {
  std::vector<char> buffer(size + 1, '\0');
  UI_DescribeKey(key, buffer.data(), size);
  return std::string(buffer.data());
}
