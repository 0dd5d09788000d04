// The main loop's pass and the server search, measured in the tool's own code with its own
// start-up, under the display that bench/run provides.
#include "loop_bench.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "args.h"
#include "bench_util.h"
#include "game/games.h"
#include "keycodes.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "setup/keyboard.h"
#include "setup/multi_join.h"
#include "setup/select_game.h"
#include "setup/startup.h"
#include "support/udp_peers.h"
#include "system.h"
#include "ui/button.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/window.h"

namespace bench {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

int frames = 0;
void CountFrame(void*) {
  ++frames;
}

}  // namespace

// The tool's start-up up to its first pass: game from "-game", variables, files, main menu, GUI.
void StartTool(const char* game) {
  static std::vector<std::string> words = {"quince-setup", "-game", game};
  static std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  ARG_SetList(static_cast<int>(argv.size()), argv.data());
  QuietStdout quiet;
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
  SETUP_InstallGameChooser();
  SETUP_SelectGame(SETUP_GameChosen);
  SETUP_InitGUI();
  UI_SetPresentHook(CountFrame, nullptr);
  UI_RunLoopOnce();
}

namespace {

UiButton* FindButton(UiWidget* widget, const std::string& label) {
  if (auto* button = dynamic_cast<UiButton*>(widget)) {
    return button->label == label ? button : nullptr;
  }
  if (auto* table = dynamic_cast<UiTable*>(widget)) {
    for (UiWidget* cell : table->widgets) {
      if (cell != nullptr && cell != UI_CELL_SPAN_RIGHT && cell != UI_CELL_SPAN_DOWN) {
        if (UiButton* found = FindButton(cell, label)) {
          return found;
        }
      }
    }
  }
  return nullptr;
}

void PushKey(SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.windowID = SDL_GetWindowID(UI_ScreenWindow());
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&event);
}

// The least a frame of this size costs: a whole surface uploaded to a texture and presented.
class FloorFrame {
 public:
  FloorFrame(SDL_Renderer* renderer, int width, int height)
      : renderer_(renderer),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
        texture_(SDL_CreateTexture(renderer,
                                   SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING,
                                   width,
                                   height)) {
    if (surface_ == nullptr || texture_ == nullptr) {
      Fail("floor: no surface or texture");
    }
    SDL_FillRect(surface_, nullptr, 0x00a8a8a8);
  }
  ~FloorFrame() {
    SDL_DestroyTexture(texture_);
    SDL_FreeSurface(surface_);
  }
  FloorFrame(const FloorFrame&) = delete;
  FloorFrame& operator=(const FloorFrame&) = delete;

  void Present() {
    SDL_UpdateTexture(texture_, nullptr, surface_->pixels, surface_->pitch);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Texture* texture_;
};

}  // namespace

void LoopBench(int blocks, int passes) {
  StartTool("ulvar");
  SETUP_ConfigKeyboard();
  UI_RunLoopOnce();
  UiWindow* keyboard = UI_TopWindow();
  UiButton* other = FindButton(keyboard, "Other keys...");
  if (other == nullptr) {
    Fail("the keyboard window has no \"Other keys...\" button");
  }
  UI_TableSelect(keyboard, other);
  UI_WindowKey(keyboard, KC_ENTER);
  UI_RunLoopOnce();
  const UiWindow* top = UI_TopWindow();
  if (top == keyboard || top->title != "Other keys") {
    Fail("\"Other keys\" did not open");
  }

  SDL_Renderer* renderer = SDL_GetRenderer(UI_ScreenWindow());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::printf("loop_renderer %s\n", info.name);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(UI_ScreenWindow(), &width, &height);
  FloorFrame floor(renderer, width, height);

  // Each pass moves the selection of the scroll pane by one key row and back again, so every
  // pass changes cells and presents a frame, as a pass with input does.
  int step = 0;
  const auto tool_pass = [&] {
    PushKey(step++ % 2 == 0 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP);
    UI_RunLoopOnce();
  };
  for (int i = 0; i < passes; ++i) {
    tool_pass();
    floor.Present();
  }

  std::vector<double> tool_us, floor_us, ratios, still_us;
  int tool_frames = 0;
  for (int block = 0; block < blocks; ++block) {
    const int frames_before = frames;
    int64_t start = NowNs();
    for (int i = 0; i < passes; ++i) {
      tool_pass();
    }
    const double tool = static_cast<double>(NowNs() - start) / 1e3 / passes;
    tool_frames += frames - frames_before;
    start = NowNs();
    for (int i = 0; i < passes; ++i) {
      floor.Present();
    }
    const double base = static_cast<double>(NowNs() - start) / 1e3 / passes;
    // A pass without input: the whole desktop drawn again, nothing presented.
    start = NowNs();
    for (int i = 0; i < passes; ++i) {
      UI_RunLoopOnce();
    }
    still_us.push_back(static_cast<double>(NowNs() - start) / 1e3 / passes);
    tool_us.push_back(tool);
    floor_us.push_back(base);
    ratios.push_back(tool / base);
  }
  Figure("loop_passes", static_cast<double>(blocks) * passes);
  Figure("loop_frames_per_pass", static_cast<double>(tool_frames) / (blocks * passes));
  Figure("loop_pass_us", Median(tool_us));
  Figure("loop_floor_us", Median(floor_us));
  Figure("loop_pass_unchanged_us", Median(still_us));
  Figure("loop_ratio", Median(ratios));
}

namespace {

// Two game servers and the socket that hears the broadcast, in a process of their own so that
// their work is not counted as the tool's. Returns the child's pid; *port is the LAN port.
pid_t StartServers(uint16_t* port) {
  int link[2];
  if (pipe(link) != 0) {
    Fail("no pipe");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(link[0]);
    FakeLanSegment lan;
    FakeGameServer first({.player_count = 1, .description = "Bench hall"});
    FakeGameServer second({.description = "Bench yard"});
    if (!lan.ok() || !first.ok() || !second.ok()) {
      _exit(1);
    }
    lan.Attach(&first);
    lan.Attach(&second);
    const uint16_t lan_port = lan.Port();
    if (write(link[1], &lan_port, sizeof lan_port) != sizeof lan_port) {
      _exit(1);
    }
    close(link[1]);
    for (;;) {
      lan.Serve(0);
      usleep(200);
    }
  }
  close(link[1]);
  if (pid < 0 || read(link[0], port, sizeof *port) != sizeof *port) {
    Fail("the servers did not start");
  }
  close(link[0]);
  return pid;
}

bool Searching() {
  const QueryTarget* broadcast = NET_GetTarget(nullptr, false);
  return broadcast != nullptr && broadcast->state != QUERY_TARGET_NO_RESPONSE;
}

}  // namespace

void SearchBench() {
  uint16_t port = 0;
  const pid_t servers = StartServers(&port);
  StartTool("murk");
  MULTI_JoinGame();
  UI_RunLoopOnce();
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", port);

  // As the join dialog's "Find server on local network..." button does.
  NET_StartLANQuery();
  MULTI_OpenServerBrowser("Find LAN server");
  const int frames_before = frames;
  const int64_t wall_start = NowNs();
  const int64_t cpu_start = SelfCpuNs();
  int passes = 0;
  const int64_t give_up = wall_start + 20 * int64_t{1000000000};
  while (Searching() && NowNs() < give_up) {
    UI_RunLoopOnce();
    ++passes;
  }
  const int64_t cpu = SelfCpuNs() - cpu_start;
  const int64_t wall = NowNs() - wall_start;
  const int found = MULTI_ServerBrowserCount();
  const int search_frames = frames - frames_before;
  // What one pass spends where, with the same windows open: drawing the desktop into the cell
  // buffer (and the refresh that finds nothing to show), and reading the input.
  constexpr int kParts = 2000;
  int64_t part_start = SelfCpuNs();
  for (int i = 0; i < kParts; ++i) {
    UI_DrawDesktop();
  }
  const double draw_us = static_cast<double>(SelfCpuNs() - part_start) / 1e3 / kParts;
  part_start = SelfCpuNs();
  for (int i = 0; i < kParts; ++i) {
    UI_ProcessInput();
  }
  const double input_us = static_cast<double>(SelfCpuNs() - part_start) / 1e3 / kParts;
  // The floor of a search that polls: 1 ms sleeps alone, with nothing else done, as many as the
  // search had passes but at least a second's worth; on a virtual machine each wake-up has a
  // price of its own.
  constexpr int kLeastSleeps = 1000;
  const int sleeps_wanted = std::max(passes, kLeastSleeps);
  int sleeps = 0;
  const int64_t sleep_wall_start = NowNs();
  const int64_t sleep_cpu_start = SelfCpuNs();
  while (sleeps < sleeps_wanted) {
    SDL_Delay(1);
    ++sleeps;
  }
  const int64_t sleep_cpu = SelfCpuNs() - sleep_cpu_start;
  const int64_t sleep_wall = NowNs() - sleep_wall_start;
  kill(servers, SIGKILL);
  waitpid(servers, nullptr, 0);
  if (Searching()) {
    Fail("the search did not end");
  }
  if (found != 2) {
    Fail("the search did not list both servers");
  }
  Figure("search_servers", found);
  Figure("search_wall_ms", static_cast<double>(wall) / 1e6);
  Figure("search_passes", passes);
  Figure("search_frames", search_frames);
  Figure("search_cpu_ms", static_cast<double>(cpu) / 1e6);
  Figure("search_pass_cpu_us", static_cast<double>(cpu) / 1e3 / passes);
  Figure("search_draw_cpu_us", draw_us);
  Figure("search_input_cpu_us", input_us);
  Figure("search_sleep_cpu_us", static_cast<double>(sleep_cpu) / 1e3 / sleeps);
  const double floor_percent =
      100.0 * static_cast<double>(sleep_cpu) / static_cast<double>(sleep_wall);
  const double cpu_percent = 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
  Figure("search_sleep_floor_percent", floor_percent);
  Figure("search_cpu_percent", cpu_percent);
  // Each pass of the loop is one wake-up: from the wait, by an event or a deadline.
  Figure("search_wakeups_per_second", passes / (static_cast<double>(wall) / 1e9));
  Figure("search_cpu_to_floor_ratio", cpu_percent / floor_percent);
}

}  // namespace bench
