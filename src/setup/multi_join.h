// Join-game dialog and server browser: typing or finding a server, and starting the game as its
// client.
#pragma once

#include "ui/window.h"

// Opens the "Join multiplayer game" dialog (main-menu entry "Join a Network Game").
void MULTI_JoinGame();

// Opens a browser window titled `title` for a search that has already been started
// (NET_StartLANQuery or NET_StartMasterQuery) and polls that search from the desktop's ticker
// until it ends or the window closes. Returns the window.
UiWindow* MULTI_OpenServerBrowser(const char* title);

// Servers listed by the browser opened last (0 when a browser opens).
int MULTI_ServerBrowserCount();
