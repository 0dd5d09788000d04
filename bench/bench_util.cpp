// Clocks, CPU time, medians and figure output for the benchmarks.
#include "bench_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace bench {

// Turns kernel clocks and per-thread scheduler counters into nanosecond counts, reduces samples to
// a median and prints results. The clock functions give running counts, so callers subtract two
// readings. QuietStdout redirects the descriptor itself, so a Figure printed while one is alive
// goes to /dev/null too.
int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t SelfCpuNs() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
}

int64_t ProcessCpuNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) {
    return -1;
  }
  int64_t total = 0;
  int tasks_read = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') {
      continue;
    }
    // The first field of schedstat is the time spent on a CPU, in nanoseconds.
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    int64_t on_cpu = 0;
    // A thread that ends between the listing and this read yields no number and is skipped.
    if (schedstat >> on_cpu) {
      total += on_cpu;
      ++tasks_read;
    }
  }
  closedir(dir);
  return tasks_read > 0 ? total : -1;
}

void SleepNs(int64_t ns) {
  timespec pause{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // A signal ends nanosleep early with the remaining time left in pause, so the next turn sleeps
  // just that rest.
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Sorts its own copy, so the caller's order stays. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QuietStdout::QuietStdout() {
  // Text buffered earlier must leave before the switch, or it would end in /dev/null.
  std::fflush(stdout);
  saved_ = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
}

QuietStdout::~QuietStdout() {
  // Flushed while still redirected, or the hidden text would appear on the restored output.
  std::fflush(stdout);
  if (saved_ >= 0) {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
}

void Figure(const std::string& name, double value) {
  std::printf("%s %.6g\n", name.c_str(), value);
  std::fflush(stdout);
}

}  // namespace bench
