// Test seam of the key names: a stand-in for layouts that a headless SDL cannot load.
#pragma once

// Where the layout's key names come from: a function giving the name of the key at an SDL scan
// code under the current layout (UTF-8; null for none). Null restores SDL's own keyboard layer.
using UiKeyLayoutSource = const char* (*)(int scancode);
void UI_SetKeyLayoutSource(UiKeyLayoutSource source);
