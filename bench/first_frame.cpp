// Entry of the tool's benchmark build: the tool's own main (src/main.cpp, compiled under the
// name QuinceMain) with a frame recorder on the text screen, which can end the run at the first
// frame. The normal program is built from the same main.cpp without any of this.
#include <SDL.h>

#include "frame_report.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"

int QuinceMain(int argc, char* argv[]);

namespace {

void OnPresent(void* user_data) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(UI_ScreenWindow(), &width, &height);
  static_cast<bench::FrameRecorder*>(user_data)->Record(width, height);
}

}  // namespace

int main(int argc, char* argv[]) {
  static bench::FrameRecorder recorder;
  UI_SetPresentHook(OnPresent, &recorder);
  return QuinceMain(argc, argv);
}
