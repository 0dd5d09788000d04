// Program entry: stores and normalises the command line, then runs the setup proper.
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <SDL_main.h>  // the start-up shim hands the command line over as UTF-8
#endif

#include "args.h"
#include "game/datafiles.h"
#include "loose_files.h"
#include "platform/platform.h"
#include "setup/startup.h"
#include "system.h"
#include "usage.h"

int main(int argc, char* argv[]) {
  ARG_SetList(argc, argv);
  // Answered before response files are read, so an option inside one does not count.
  if (ARG_Present("-version") || ARG_Present("--version")) {
    std::fprintf(PLATFORM_ConsoleOutput(), "%s\n", I_VERSION_TEXT);
    return 0;
  }
  // The version query above wins when both are asked for, so that it answers as it always has.
  if (USAGE_Requested()) {
    const std::string usage = USAGE_Text();
    std::fwrite(usage.data(), 1, usage.size(), PLATFORM_ConsoleOutput());
    return 0;
  }
  ARG_ArrangeLooseFiles([](const char* name) { return DF_IsKnownName(name); });
  ARG_ExpandResponseFiles();
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
  SETUP_Main();
  return 0;
}
