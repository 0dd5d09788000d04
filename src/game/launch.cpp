// Launching the game: the response file and starting the game that sits beside the tool.
#include "game/launch.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "args.h"
#include "game/games.h"
#include "misc.h"
#include "platform/files.h"
#include "platform/launch_files.h"
#include "platform/platform.h"
#include "platform/system_error.h"

namespace {

bool HoldsWhiteSpace(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::isspace(static_cast<unsigned char>(*c)) != 0) {
      return true;
    }
  }
  return false;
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
  return SETUP_RunLaunchReporting(context, {}).status;
}

LaunchResult SETUP_RunLaunchReporting(LaunchContext* context,
                                      const std::function<void()>& on_started) {
  const std::unique_ptr<LaunchContext> owned(context);
  // A response file that could not be written whole would hand the game a cut-off command
  // line, so the game is then not started at all.
  errno = 0;
  const bool written = PLATFORM_CloseSynced(owned->stream);
  const int write_error = errno;
  owned->stream = nullptr;
  LaunchResult result;
  if (written) {
    // The game shares standard output and error: what the tool printed so far comes first.
    std::fflush(nullptr);
    PlatformRunResult run =
        PLATFORM_StartBesideSelf(SETUP_GameExecutable(), {"@" + owned->response_file}, on_started);
    result = LaunchResult{run.started, run.status, std::move(run.program), std::move(run.reason)};
  } else {
    result.path = owned->response_file;
    result.reason = PLATFORM_ErrnoText(write_error != 0 ? write_error : EIO);
  }
  PLATFORM_RemoveFile(owned->response_file);
  return result;
}

void SETUP_AbandonLaunch(LaunchContext* context) {
  const std::unique_ptr<LaunchContext> owned(context);
  std::fclose(owned->stream);
  PLATFORM_RemoveFile(owned->response_file);
}

int I_OpenWithShell(const char* path) {
  return PLATFORM_OpenWithDefaultHandler(path) ? 1 : 0;
}
