// Program entry: stores and normalises the command line, then runs the setup proper.
#include <cstdio>

#ifdef _WIN32
#include <SDL_main.h>  // the start-up shim hands the command line over as UTF-8
#endif

#include "args.h"
#include "game/datafiles.h"
#include "loose_files.h"
#include "platform/platform.h"
#include "system.h"
#include "usage.h"

#if __has_include("setup/startup.h")
#include "setup/startup.h"
#define QUINCE_HAVE_STARTUP 1
#endif

int main(int argc, char* argv[]) {
  ARG_SetList(argc, argv);
  // Answered before response files are read, so an option inside one does not count.
  if (ARG_Present("-version") || ARG_Present("--version")) {
    std::fprintf(PLATFORM_ConsoleOutput(), "%s\n", I_VERSION_TEXT);
    return 0;
  }
  // The version query above wins when both are asked for, so that it answers as it always has.
  if (USAGE_Requested()) {
    std::fwrite(USAGE_Text().data(), 1, USAGE_Text().size(), PLATFORM_ConsoleOutput());
    return 0;
  }
  ARG_ArrangeLooseFiles([](const char* name) { return DF_IsKnownName(name); });
  ARG_ExpandResponseFiles();
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
#ifdef QUINCE_HAVE_STARTUP
  SETUP_Main();
#endif
  return 0;
}
