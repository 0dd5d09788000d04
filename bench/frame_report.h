// The frame report that a measured program keeps in a file named by QUINCE_BENCH_REPORT: how
// many frames it presented, when, and at what window size. The program rewrites it after every
// frame, so the reader sees it even when the program is killed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

struct FrameReport {
  int64_t presents = 0;
  int64_t first_present_ns = 0;  // CLOCK_MONOTONIC
  int64_t last_present_ns = 0;
  int32_t width = 0;
  int32_t height = 0;
};

constexpr const char* kReportVariable = "QUINCE_BENCH_REPORT";
// "first-frame": exit right after the first frame; anything else: keep running.
constexpr const char* kModeVariable = "QUINCE_BENCH_MODE";

// The writer's side: opened from the environment; Record does nothing without a report file.
class FrameRecorder {
 public:
  FrameRecorder();
  // Counts a frame of that window size and stores the report; ends the process with status 0
  // when the mode asks to stop at the first frame.
  void Record(int width, int height);

 private:
  int fd_ = -1;
  bool stop_at_first_ = false;
  FrameReport report_;
};

// The reader's side; nothing when the file holds no complete report yet.
std::optional<FrameReport> ReadFrameReport(const std::string& path);

}  // namespace bench
