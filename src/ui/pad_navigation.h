// Pad navigation: a game controller presses the keys that the desktop and the top window already
// take (arrows, Enter, Escape and the action bar's keys). The input backend does the pressing;
// this unit starts and stops it and answers what it needs to know of the desktop.
#pragma once

#include <optional>
#include <string>

struct UiWindow;

// Starts SDL's game-controller support and takes the first pad with a mapping, loading the
// user's mapping file first when there is one. False when SDL cannot start it (the tool then
// works as without a pad).
bool UI_StartPadNavigation(const std::optional<std::string>& user_mapping_file);
void UI_StopPadNavigation();

// The key of the top window's action in that slot (UiActionSlot); 0 when the slot is empty or
// no window is open.
int UI_PadActionKey(int slot);

// While this window is open the pad presses nothing (a capture that takes any input).
void UI_PadQuietWhileOpen(UiWindow* window);
// Whether the top window is one of those.
bool UI_PadQuiet();
