// The stand-in game's side of a launch: a temporary directory (TEMP) inside a scratch directory
// and the log the stand-in writes there, which CMake builds beside the test programs under
// Murk's executable name.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_files.h"

class StandInLaunch {
 public:
  explicit StandInLaunch(const std::filesystem::path& dir)
      : temp_(dir / "temp"), log_(dir / "standin.log") {
    std::filesystem::create_directories(temp_);
    setenv("TEMP", temp_.c_str(), 1);
    setenv("QUINCE_STANDIN_LOG", log_.c_str(), 1);
    unsetenv("QUINCE_STANDIN_STATUS");
  }
  ~StandInLaunch() {
    unsetenv("TEMP");
    unsetenv("QUINCE_STANDIN_LOG");
    unsetenv("QUINCE_STANDIN_STATUS");
  }
  StandInLaunch(const StandInLaunch&) = delete;
  StandInLaunch& operator=(const StandInLaunch&) = delete;

  std::filesystem::path ResponseFile() const { return temp_ / "porcelai.rsp"; }

  // The log's records with the given tag, their texts in order.
  std::vector<std::string> Records(const std::string& tag) const {
    std::vector<std::string> texts;
    std::istringstream in(scratch::ReadBytes(log_));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(tag + " ", 0) == 0) {
        texts.push_back(line.substr(tag.size() + 1));
      }
    }
    return texts;
  }

  const std::filesystem::path& temp() const { return temp_; }
  const std::filesystem::path& log() const { return log_; }

 private:
  std::filesystem::path temp_;
  std::filesystem::path log_;
};
