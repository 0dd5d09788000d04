// What the code under test prints: standard output or standard error, captured from
// construction until Text() or the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Ends the capture however the scope is left, so that a failed ASSERT between the start and the
// read cannot leave a stream captured for the tests after it. One capture of each stream may be
// active at a time; GoogleTest's own capture, which this wraps, refuses a second.
class CapturedOutput {
 public:
  enum class Stream { kStdout, kStderr };

  explicit CapturedOutput(Stream stream = Stream::kStdout) : stream_(stream) {
    if (stream_ == Stream::kStdout) {
      testing::internal::CaptureStdout();
    } else {
      testing::internal::CaptureStderr();
    }
  }
  ~CapturedOutput() { Text(); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Ends the capture (at the first call) and returns everything printed while it ran.
  const std::string& Text() {
    if (active_) {
      active_ = false;
      text_ = stream_ == Stream::kStdout ? testing::internal::GetCapturedStdout()
                                         : testing::internal::GetCapturedStderr();
    }
    return text_;
  }

 private:
  Stream stream_;
  bool active_ = true;
  std::string text_;
};

// Runs a function with standard output captured and returns what it printed.
template <typename Function>
std::string PrintedBy(Function&& function) {
  CapturedOutput out;
  function();
  return out.Text();
}

// Runs a function whose standard output the test does not look at (the load and save messages).
template <typename Function>
void Quietly(Function&& function) {
  CapturedOutput out;
  function();
}
