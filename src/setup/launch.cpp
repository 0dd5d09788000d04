// The controls test: the game started with temporary copies of the unsaved settings.
#include "setup/launch.h"

#include <cstdio>
#include <string>

#include "config.h"
#include "game/launch.h"
#include "misc.h"
#include "platform/files.h"
#include "platform/launch_files.h"
#include "platform/platform.h"
#include "ui/desktop.h"
#include "ui/widget.h"

namespace {

// Key of the "Test" action: t.
constexpr int kTestKey = 't';

// Each temporary copy is written through the stream that created it: in a shared temporary
// directory another user may swap the name for a link at any moment, and reopening by name
// would write wherever that link points.
bool WriteTestFiles(std::FILE* main_stream, std::FILE* extra_stream) {
  const bool written = CFG_SaveToStreams(main_stream, extra_stream);
  const bool main_closed = PLATFORM_CloseSynced(main_stream);
  const bool extra_closed = PLATFORM_CloseSynced(extra_stream);
  return written && main_closed && extra_closed;
}

void TestControlsPressed(UiWidget* /*widget*/, void* /*user_data*/) {
  SETUP_TestControls();
}

}  // namespace

void SETUP_TestControls() {
  UiWindow* box =
      UI_MessageBox("Starting Murk", "Starting Murk to test the\nsettings.  Please wait.");
  UI_DrawDesktop();

  const std::string main_path = M_TempPath(SETUP_TEST_CONFIG_FILE_NAME);
  const std::string extra_path = M_TempPath(SETUP_TEST_EXTRA_CONFIG_FILE_NAME);
  // Only files created here are ours to delete afterwards.
  std::FILE* main_stream = PLATFORM_CreateExclusiveFile(main_path);
  std::FILE* extra_stream =
      main_stream != nullptr ? PLATFORM_CreateExclusiveFile(extra_path) : nullptr;
  const bool main_claimed = main_stream != nullptr;
  const bool extra_claimed = extra_stream != nullptr;
  bool written = false;
  if (extra_claimed) {
    written = WriteTestFiles(main_stream, extra_stream);
  } else if (main_claimed) {
    std::fclose(main_stream);
  }
  if (written) {
    LaunchContext* launch = SETUP_NewLaunch();
    SETUP_AddLaunchArg(launch, "-testcontrols");
    SETUP_AddLaunchArg(launch, "-config \"%s\"", main_path.c_str());
    SETUP_AddLaunchArg(launch, "-extraconfig \"%s\"", extra_path.c_str());
    SETUP_RunLaunch(launch);
  }

  UI_WindowClose(box);
  if (main_claimed) {
    PLATFORM_RemoveFile(main_path);
  }
  if (extra_claimed) {
    PLATFORM_RemoveFile(extra_path);
  }
  if (!written) {
    // The game would read whatever stands under those names, or a part of its settings.
    UI_MessageBox("Error", "Failed to create the temporary configuration files.");
  }
}

UiWindowAction* SETUP_TestControlsAction() {
  UiWindowAction* action = UI_NewAction(kTestKey, "Test");
  UI_Connect(action, "pressed", TestControlsPressed, nullptr);
  return action;
}
