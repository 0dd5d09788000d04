// The controls test: the game started with temporary copies of the unsaved settings.
#include "setup/launch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "game/launch.h"
#include "misc.h"
#include "platform/files.h"
#include "platform/launch_files.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/widget.h"

namespace {

// Key of the "Test" action: t.
constexpr int kTestKey = 't';

// Wide enough for a path to stay readable, narrow enough for the window and its frame.
constexpr std::size_t kErrorTextWidth = 72;

// Closes a temporary copy; the failure, when it was not written whole.
void CloseTestFile(std::FILE* stream,
                   const std::string& path,
                   std::vector<CfgSaveFailure>& failures) {
  // The reason of a failed write is the one it left in errno.
  const int write_error = errno;
  const bool written = std::ferror(stream) == 0;
  errno = 0;
  const bool closed = PLATFORM_CloseSynced(stream);
  if (!written || !closed) {
    const int error = !written ? write_error : errno;
    failures.push_back(CfgSaveFailure{path, PLATFORM_ErrnoText(error != 0 ? error : EIO)});
  }
}

// Each temporary copy is written through the stream that created it: in a shared temporary
// directory another user may swap the name for a link at any moment, and reopening by name
// would write wherever that link points.
std::vector<CfgSaveFailure> WriteTestFiles(std::FILE* main_stream,
                                           const std::string& main_path,
                                           std::FILE* extra_stream,
                                           const std::string& extra_path) {
  errno = 0;
  CFG_SaveToStreams(main_stream, extra_stream);
  std::vector<CfgSaveFailure> failures;
  CloseTestFile(main_stream, main_path, failures);
  CloseTestFile(extra_stream, extra_path, failures);
  return failures;
}

// A temporary copy created for the test, or the failure to create it.
std::FILE* CreateTestFile(const std::string& path, std::vector<CfgSaveFailure>& failures) {
  std::FILE* stream = PLATFORM_CreateExclusiveFile(path);
  if (stream == nullptr) {
    std::string reason = PLATFORM_LastErrorText();
    failures.push_back(CfgSaveFailure{path, std::move(reason)});
  }
  return stream;
}

// `text` broken into lines of at most `width` characters (UTF-8 sequences kept whole).
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (text[i] == '\n') {
      column = 0;
    } else if (!continuation) {
      if (column == width) {
        out += '\n';
        column = 0;
      }
      ++column;
    }
    out += text[i];
  }
  return out;
}

void ShowError(const std::string& text) {
  // Not UI_MessageBox: its text is formatted into a fixed buffer, and a long path would be cut.
  UiWindow* window = UI_NewWindow("Error");
  UI_TableAdd(window, UI_NewLabel(text.c_str()));
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_CloseAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
}

void ReportLaunchFailure(const LaunchResult& result) {
  ShowError(SETUP_FailureText("Failed to start the game:", {{result.path, result.reason}},
                              kErrorTextWidth));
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
  std::vector<CfgSaveFailure> failures;
  std::FILE* main_stream = CreateTestFile(main_path, failures);
  std::FILE* extra_stream = main_stream != nullptr ? CreateTestFile(extra_path, failures) : nullptr;
  const bool main_claimed = main_stream != nullptr;
  const bool extra_claimed = extra_stream != nullptr;
  if (extra_claimed) {
    failures = WriteTestFiles(main_stream, main_path, extra_stream, extra_path);
  } else if (main_claimed) {
    std::fclose(main_stream);
  }
  std::optional<LaunchResult> launched;
  if (failures.empty()) {
    LaunchContext* launch = SETUP_NewLaunch();
    SETUP_AddLaunchArg(launch, "-testcontrols");
    SETUP_AddLaunchArg(launch, "-config \"%s\"", main_path.c_str());
    SETUP_AddLaunchArg(launch, "-extraconfig \"%s\"", extra_path.c_str());
    launched = SETUP_RunLaunchReporting(launch, {});
  }

  UI_WindowClose(box);
  if (main_claimed) {
    PLATFORM_RemoveFile(main_path);
  }
  if (extra_claimed) {
    PLATFORM_RemoveFile(extra_path);
  }
  if (!failures.empty()) {
    // The game would read whatever stands under those names, or a part of its settings.
    ShowError(SETUP_FailureText("Failed to create the temporary configuration files:", failures,
                                kErrorTextWidth));
  } else if (launched && !launched->started) {
    ReportLaunchFailure(*launched);
  }
}

UiWindowAction* SETUP_TestControlsAction() {
  UiWindowAction* action = UI_NewAction(kTestKey, "Test");
  UI_Connect(action, "pressed", TestControlsPressed, nullptr);
  return action;
}

std::string SETUP_FailureText(const std::string& heading,
                              const std::vector<CfgSaveFailure>& failures,
                              std::size_t width) {
  std::string text = heading;
  for (const CfgSaveFailure& failure : failures) {
    text += '\n';
    text += Wrapped(failure.path, width);
    text += '\n';
    text += Wrapped(failure.reason, width);
  }
  return text;
}

void SETUP_ReportSaveFailures(const std::vector<CfgSaveFailure>& failures) {
  ShowError(SETUP_FailureText("Failed to save the settings:", failures, kErrorTextWidth));
}

bool SETUP_SaveConfigOrReport() {
  const std::vector<CfgSaveFailure> failures = CFG_Save();
  if (failures.empty()) {
    return true;
  }
  SETUP_ReportSaveFailures(failures);
  return false;
}

void SETUP_RunLaunchAndExit(LaunchContext* launch) {
  SETUP_PassCommandLine(launch);
  // The screen goes only once the game runs: a game that cannot start is reported in it.
  const LaunchResult result = SETUP_RunLaunchReporting(launch, UI_ShutdownScreen);
  if (!result.started) {
    ReportLaunchFailure(result);
    return;
  }
  // The game's status is its own business; the tool has done its part.
  std::exit(0);
}
