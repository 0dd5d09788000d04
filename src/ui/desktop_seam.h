// Test seam of the desktop: a fresh desktop within one test, without resetting the rest of the
// program (STATE_ResetAll does that, and this with it).
#pragma once

// Closes every window and forgets the title and the ticker.
void UI_ResetDesktop();
