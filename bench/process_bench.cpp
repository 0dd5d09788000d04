// Start-up, memory and idle benchmarks of the built tool against the floor program.
#include "process_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench_util.h"
#include "frame_report.h"

// Measures the tool from outside, as a child process set beside a floor program. Spawn hands the
// child a report path and a mode through the environment; the child writes its frame times to that
// file and the parent reads them back. Start-up and memory runs wait for the child to exit at its
// first frame, while the idle run leaves it up, reads CPU time and frame counts before and after a
// sleep, then kills it. Runs share one report file, so they must follow one another.
extern char** environ;

namespace bench {
namespace {

// A relative name works for both sides because the child inherits the parent's working directory.
constexpr const char* kReportFile = "frame-report.bin";

// Starts the program with the frame report and the mode in its environment.
pid_t Spawn(const std::vector<std::string>& args, const std::string& mode) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  variables.push_back(std::string(kReportVariable) + "=" + kReportFile);
  variables.push_back(std::string(kModeVariable) + "=" + mode);
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, because growing the vector moves its
  // strings and would leave earlier pointers dangling.
  for (std::string& variable : variables) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  // Removes the report of the run before; otherwise the polling in IdleBench could take an old
  // frame for a new one.
  unlink(kReportFile);
  // The tool's progress lines are not figures.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  return pid;
}

struct FirstFrame {
  double ms = 0;    // from just before the program was started to its first present
  long rss_kb = 0;  // peak resident memory
  int width = 0;
  int height = 0;
};

FirstFrame RunToFirstFrame(const std::vector<std::string>& args) {
  // Read before Spawn so that process creation and loading count as start-up. The child stamps its
  // frame with the same monotonic clock, which makes the subtraction below valid.
  const int64_t start = NowNs();
  const pid_t pid = Spawn(args, "first-frame");
  int status = 0;
  rusage usage{};
  // wait4 returns the resource usage of this one child, so the peak memory is not mixed with that
  // of earlier runs. A child killed by a signal or ending with another status stops the benchmark.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not end at its first frame (status %d)\n", args[0].c_str(),
                 status);
    std::exit(1);
  }
  const std::optional<FrameReport> report = ReadFrameReport(kReportFile);
  if (!report || report->presents < 1) {
    std::fprintf(stderr, "%s presented no frame\n", args[0].c_str());
    std::exit(1);
  }
  // A start at 5,000,000,000 ns and a first present at 5,120,000,000 ns give 120 ms.
  return {static_cast<double>(report->first_present_ns - start) / 1e6, usage.ru_maxrss,
          report->width, report->height};
}

}  // namespace

void StartupAndMemoryBench(const std::string& tool, const std::string& floor, int pairs) {
  const std::vector<std::string> tool_args = {tool, "-game", "murk"};
  // The first runs fill the page cache and wake the X server; they also give the window size.
  const FirstFrame sample = RunToFirstFrame(tool_args);
  // The floor gets the tool's measured window size, so both present the same number of pixels.
  const std::vector<std::string> floor_args = {floor, std::to_string(sample.width),
                                               std::to_string(sample.height)};
  std::vector<std::string> picture_args = floor_args;
  picture_args.push_back("picture");
  // Warm-up runs, with their results dropped.
  RunToFirstFrame(floor_args);
  RunToFirstFrame(picture_args);

  std::vector<double> tool_ms, floor_ms, picture_ms, time_ratios, picture_ratios;
  std::vector<double> tool_kb, floor_kb, memory_ratios;
  for (int i = 0; i < pairs; ++i) {
    // Rotating the order cancels a drift of the machine within a round.
    FirstFrame runs[3];
    const std::vector<std::string>* args[3] = {&tool_args, &floor_args, &picture_args};
    for (int k = 0; k < 3; ++k) {
      // Round 0 runs tool, floor, picture; round 1 floor, picture, tool; round 2 picture, tool,
      // floor. Over three rounds each program takes each place once.
      const int which = (i + k) % 3;
      // Stored by program and not by turn, so runs[0] is the tool whatever the order was.
      runs[which] = RunToFirstFrame(*args[which]);
    }
    const FirstFrame& t = runs[0];
    const FirstFrame& f = runs[1];
    tool_ms.push_back(t.ms);
    floor_ms.push_back(f.ms);
    picture_ms.push_back(runs[2].ms);
    time_ratios.push_back(t.ms / f.ms);
    picture_ratios.push_back(t.ms / runs[2].ms);
    tool_kb.push_back(static_cast<double>(t.rss_kb));
    floor_kb.push_back(static_cast<double>(f.rss_kb));
    memory_ratios.push_back(static_cast<double>(t.rss_kb) / static_cast<double>(f.rss_kb));
  }
  Figure("window_width", sample.width);
  Figure("window_height", sample.height);
  Figure("startup_pairs", pairs);
  Figure("startup_tool_ms", Median(tool_ms));
  Figure("startup_floor_ms", Median(floor_ms));
  Figure("startup_floor_picture_ms", Median(picture_ms));
  Figure("startup_ratio_to_picture_floor", Median(picture_ratios));
  Figure("startup_ratio", Median(time_ratios));
  Figure("memory_tool_kb", Median(tool_kb));
  Figure("memory_floor_kb", Median(floor_kb));
  Figure("memory_ratio", Median(memory_ratios));
}

void IdleBench(const std::string& tool, int seconds) {
  const pid_t pid = Spawn({tool, "-game", "murk"}, "run");
  const int64_t deadline = NowNs() + 20 * int64_t{1000000000};
  std::optional<FrameReport> report;
  // Looks every 10 ms for up to 20 seconds; a complete report means that at least one frame was
  // presented.
  while (!(report = ReadFrameReport(kReportFile)) && NowNs() < deadline) {
    SleepNs(10000000);
  }
  if (!report) {
    // The child would keep running after this process exits, so it is killed and reaped first.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fprintf(stderr, "the tool showed no main menu\n");
    std::exit(1);
  }
  // Let the window settle: the server maps and exposes it after the first frame.
  SleepNs(1000000000);
  const int64_t cpu_before = ProcessCpuNs(pid);
  const int64_t frames_before = ReadFrameReport(kReportFile)->presents;
  SleepNs(seconds * int64_t{1000000000});
  const int64_t cpu_after = ProcessCpuNs(pid);
  const int64_t frames_after = ReadFrameReport(kReportFile)->presents;
  // Stopped only after both second readings; in this mode the child does not end at its first
  // frame.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (cpu_before < 0 || cpu_after < 0) {
    std::fprintf(stderr, "the tool ended while it should have been idle\n");
    std::exit(1);
  }
  Figure("idle_seconds", seconds);
  // What start-up used, to show that the counter counts.
  Figure("idle_startup_cpu_ms", static_cast<double>(cpu_before) / 1e6);
  Figure("idle_frames_before", static_cast<double>(frames_before));
  // The total over the whole idle period, not per second: 30 ms over 10 seconds is 0.3 percent of
  // one CPU.
  Figure("idle_cpu_ms", static_cast<double>(cpu_after - cpu_before) / 1e6);
  Figure("idle_frames", static_cast<double>(frames_after - frames_before));
}

namespace {

// Runs xdotool with `args` (the X server's own input path, XTest), its output in `out`.
bool XdoTool(const std::string& args, std::string* out = nullptr) {
  const std::string command = "xdotool " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return false;
  }
  char buffer[256];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    text += buffer;
  }
  if (out != nullptr) {
    *out = text;
  }
  return pclose(pipe) == 0;
}

}  // namespace

void KeysBench(const std::string& tool, int blocks, int keys) {
  const pid_t pid = Spawn({tool, "-game", "murk"}, "run");
  const int64_t deadline = NowNs() + 20 * int64_t{1000000000};
  std::string window;
  while (NowNs() < deadline &&
         !(ReadFrameReport(kReportFile) &&
           XdoTool("search --onlyvisible --pid " + std::to_string(pid), &window))) {
    SleepNs(50000000);
  }
  window = window.substr(0, window.find('\n'));
  if (window.empty() || !XdoTool("windowfocus --sync " + window)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fprintf(stderr, "the tool showed no window to type into\n");
    std::exit(1);
  }
  SleepNs(1000000000);
  // Each block: the same time idle, then with `keys` presses of Down and Up in turn; the CPU of
  // the tool's every thread (the renderer's too) from the scheduler, the idle part taken off.
  constexpr int64_t kGapNs = 50000000;
  std::vector<double> per_key_ms, frames_per_key;
  for (int block = 0; block < blocks; ++block) {
    const int64_t idle_start = ProcessCpuNs(pid);
    SleepNs(kGapNs * keys);
    const int64_t idle = ProcessCpuNs(pid) - idle_start;
    const int64_t frames_before = ReadFrameReport(kReportFile)->presents;
    const int64_t typed_start = ProcessCpuNs(pid);
    for (int key = 0; key < keys; ++key) {
      const int64_t next = NowNs() + kGapNs;
      XdoTool(std::string("key ") + (key % 2 == 0 ? "Down" : "Up"));
      SleepNs(std::max<int64_t>(next - NowNs(), 0));
    }
    const int64_t typed = ProcessCpuNs(pid) - typed_start;
    const int64_t frames = ReadFrameReport(kReportFile)->presents - frames_before;
    per_key_ms.push_back(static_cast<double>(typed - idle) / 1e6 / keys);
    frames_per_key.push_back(static_cast<double>(frames) / keys);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  const auto [low, high] = std::minmax_element(per_key_ms.begin(), per_key_ms.end());
  Figure("keys_pressed", static_cast<double>(blocks) * keys);
  Figure("keys_frames_per_key", Median(frames_per_key));
  Figure("keys_cpu_per_key_ms", Median(per_key_ms));
  Figure("keys_cpu_per_key_ms_low", *low);
  Figure("keys_cpu_per_key_ms_high", *high);
}

}  // namespace bench
