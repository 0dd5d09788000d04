// Test fixture for the start-up sequence: a fresh program state in an empty scratch directory
// that is the working directory, with SDL's per-user directory inside it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/compat.h"
#include "setup/display.h"
#include "setup/joystick.h"
#include "setup/keyboard.h"
#include "setup/mouse.h"
#include "setup/multi_identity.h"
#include "setup/sound.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/arg_words.h"
#include "support/captured_output.h"
#include "test_games.h"

namespace sandbox {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Test data lies beside this file's folder; QUINCE_TEST_DATA, when set, names it instead.
inline std::filesystem::path TestData(const std::string& relative) {
  const char* root = std::getenv("QUINCE_TEST_DATA");
  const std::filesystem::path dir =
      root ? std::filesystem::path(root)
           : std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
  return dir / relative;
}

// The built program: in QUINCE_BUILD_DIR when set, else one folder above the test executable.
inline std::filesystem::path BuiltProgram() {
  if (const char* build = std::getenv("QUINCE_BUILD_DIR")) {
    return std::filesystem::path(build) / "quince-setup";
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / "quince-setup";
}

// Every program-wide state the start-up touches goes back to its initial values, so that the
// tests also pass when one process runs them all. The modules that register their resets are
// reset together; the others by name.
inline void ResetProgramState() {
  STATE_ResetAll();
}

class ConfigSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() /
           ("quince-startup-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // SDL's per-user directory follows XDG_DATA_HOME, so the music-pack directory lands here.
    SDL_setenv("XDG_DATA_HOME", (dir_ / "userdata").c_str(), 1);
    ResetProgramState();
  }

  void TearDown() override {
    ResetProgramState();
    std::filesystem::current_path(previous_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The argument list; the words live as long as the fixture.
  void SetArgs(std::vector<std::string> words) { args_.Set(std::move(words)); }

  // Binds and reads the chosen game's configuration; its progress lines are not shown.
  void InitConfigQuietly() {
    Quietly([] { SETUP_InitConfig(); });
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // The music-pack directory as SDL names it for the tool, whatever the game.
  std::string ExpectedMusicPackDir() {
    char* pref = SDL_GetPrefPath("", "quince-murk");
    std::string path = pref ? std::string(pref) + "music-packs" : std::string();
    SDL_free(pref);
    return path;
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_dir_;
  ArgWords args_;
};

}  // namespace sandbox
