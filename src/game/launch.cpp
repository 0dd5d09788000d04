// Launching the game: the response file and starting the game that sits beside the tool.
#include "game/launch.h"

#include <cctype>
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

int I_OpenWithShell(const char* path) {
  return PLATFORM_OpenWithDefaultHandler(path) ? 1 : 0;
}
