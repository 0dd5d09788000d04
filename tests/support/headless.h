// Test fixtures for the text-mode UI: a fresh drawing state, and a real screen opened under
// SDL's offscreen driver.
#pragma once

#include <gtest/gtest.h>

// Makes sure SDL runs headless (offscreen video, software renderer, dummy audio) even when a
// test executable is started by hand rather than through CTest. Leaves set variables alone.
void UseHeadlessSdl();

// Opens the text screen for as long as it lives; closes it on destruction. ok() tells whether
// UI_InitScreen succeeded.
class ScopedScreen {
 public:
  ScopedScreen();
  ~ScopedScreen();
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Drawing without a window: the drawing state is reset and drawing goes to the detached cell
// buffer, which the screen-text helpers read. Fast; no SDL at all.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A real text screen under SDL's offscreen driver, opened before each test and closed after it,
// with a fresh drawing state.
class HeadlessScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  bool open_ = false;
};
