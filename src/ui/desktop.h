// The desktop: the window stack, the backdrop with its title, the ticker and the main loop.
#pragma once

struct UiWindow;

using UiTicker = void (*)(void* user_data);

void UI_DesktopPush(UiWindow* window);
void UI_DesktopRemove(UiWindow* window);
UiWindow* UI_TopWindow();
void UI_DesktopKey(int key);
void UI_SetDesktopTitle(const char* title);
void UI_SetTicker(UiTicker ticker, void* user_data, int period_ms);
void UI_DrawDesktop();
void UI_ProcessInput();
void UI_RunLoop();
// One pass of the main loop that never blocks: routes the queued input, then either ends the
// loop (no window left) or draws the desktop and runs the ticker. Returns 1 while a window is open.
int UI_RunLoopOnce();
