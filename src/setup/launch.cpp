// Launching the game: the response file, starting the game beside the tool, the controls test.
#include "setup/launch.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "args.h"
#include "config.h"
#include "game/games.h"
#include "misc.h"
#include "platform/files.h"
#include "platform/launch_files.h"
#include "platform/platform.h"
#include "ui/widget.h"

namespace {

// Key of the "Test" action: t.
constexpr int kTestKey = 't';

bool HoldsWhiteSpace(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::isspace(static_cast<unsigned char>(*c)) != 0) {
      return true;
    }
  }
  return false;
}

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

// One argument in quotes as the C runtime of the game splits it back: backslashes count only
// before a quote, where they are doubled, and a quote inside is escaped.
void AppendQuoted(std::string& command_line, const std::string& argument) {
  command_line += '"';
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    command_line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    command_line += c;
  }
  command_line.append(backslashes * 2, '\\');
  command_line += '"';
}

}  // namespace

LaunchContext* SETUP_NewLaunch() {
  auto context = std::make_unique<LaunchContext>();
  context->response_file = M_TempPath(SETUP_RESPONSE_FILE_NAME);
  context->stream = PLATFORM_CreateExclusiveFile(context->response_file);
  if (context->stream == nullptr) {
    std::fputs("Error opening response file\n", stderr);
    std::exit(-1);
  }
  return context.release();
}

void SETUP_AddLaunchArg(LaunchContext* context, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(context->stream, format, args);
  va_end(args);
  std::fputc('\n', context->stream);
}

void SETUP_PassCommandLine(LaunchContext* context) {
  const std::vector<const char*>& list = ARG_List();
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (HoldsWhiteSpace(list[i])) {
      SETUP_AddLaunchArg(context, "\"%s\"", list[i]);
    } else {
      SETUP_AddLaunchArg(context, "%s", list[i]);
    }
  }
}

int SETUP_RunLaunch(LaunchContext* context) {
  const std::unique_ptr<LaunchContext> owned(context);
  // A response file that could not be written whole would hand the game a cut-off command
  // line, so the game is then not started at all.
  const bool written = PLATFORM_CloseSynced(owned->stream);
  owned->stream = nullptr;
  int status = -1;
  if (written) {
    // The game shares standard output and error: what the tool printed so far comes first.
    std::fflush(nullptr);
    status = PLATFORM_RunBesideSelf(SETUP_GameExecutable(), {"@" + owned->response_file});
  }
  PLATFORM_RemoveFile(owned->response_file);
  return status;
}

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

int I_OpenWithShell(const char* path) {
  return PLATFORM_OpenWithDefaultHandler(path) ? 1 : 0;
}

std::string SETUP_WindowsCommandLine(const std::string& module_path,
                                     const std::string& executable,
                                     const std::string& argument) {
  const std::size_t backslash = module_path.rfind('\\');
  std::string program =
      backslash == std::string::npos ? std::string() : module_path.substr(0, backslash + 1);
  program += executable;
  std::string command_line;
  AppendQuoted(command_line, program);
  command_line += ' ';
  AppendQuoted(command_line, argument);
  return command_line;
}
