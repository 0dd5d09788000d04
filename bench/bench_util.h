// Measuring helpers shared by the benchmarks: clocks, CPU time, medians and the figure lines.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: one clock for every process on the machine, so that a time
// taken in one process can be compared with a time taken in another.
int64_t NowNs();
// CPU time used so far by this process (every thread, user and system), in nanoseconds.
int64_t SelfCpuNs();
// CPU time used so far by every thread of another process, in nanoseconds, from the scheduler's
// own accounting (finer than the clock ticks of /proc/PID/stat); -1 once the process is gone.
int64_t ProcessCpuNs(pid_t pid);
void SleepNs(int64_t ns);

double Median(std::vector<double> values);

// Sends standard output to /dev/null for as long as it lives, so that the tool's progress lines
// do not mix with the figures.
class QuietStdout {
 public:
  QuietStdout();
  ~QuietStdout();
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// One figure line, "name value", on standard output at once.
void Figure(const std::string& name, double value);

}  // namespace bench
