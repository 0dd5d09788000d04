// Writing and reading the frame report file.
#include "frame_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "bench_util.h"

namespace bench {

FrameRecorder::FrameRecorder() {
  if (const char* path = std::getenv(kReportVariable)) {
    fd_ = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  }
  const char* mode = std::getenv(kModeVariable);
  stop_at_first_ = mode != nullptr && std::strcmp(mode, "first-frame") == 0;
}

void FrameRecorder::Record(int width, int height) {
  const int64_t now = NowNs();
  ++report_.presents;
  if (report_.presents == 1) {
    report_.first_present_ns = now;
  }
  report_.last_present_ns = now;
  report_.width = width;
  report_.height = height;
  if (fd_ >= 0) {
    // One write of a few bytes at offset 0: the reader sees the old report or the new one.
    // Written from a copy of the whole report: with the sanitizers' instrumentation g++ takes a
    // pointer to the member just counted for a pointer to that member alone.
    const FrameReport whole = report_;
    [[maybe_unused]] const ssize_t written = pwrite(fd_, &whole, sizeof whole, 0);
  }
  if (stop_at_first_) {
    // The measured run ends here; what the program would do at exit is not part of it.
    _exit(0);
  }
}

std::optional<FrameReport> ReadFrameReport(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  FrameReport report;
  const ssize_t got = pread(fd, &report, sizeof report, 0);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof report)) {
    return std::nullopt;
  }
  return report;
}

}  // namespace bench
