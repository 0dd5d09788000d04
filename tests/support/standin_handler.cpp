#include "support/standin_handler.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/scratch_files.h"

namespace fs = std::filesystem;

StandInHandler::StandInHandler(const fs::path& dir)
    : bin_(dir / "bin"), record_(dir / "opened.txt") {
  const char* path = std::getenv("PATH");
  saved_path_ = path != nullptr ? path : "";
  fs::create_directories(bin_);
}

StandInHandler::~StandInHandler() {
  setenv("PATH", saved_path_.c_str(), 1);
}

void StandInHandler::Install(const std::string& print) const {
  const fs::path handler = bin_ / "xdg-open";
  std::ofstream(handler) << "#!/bin/sh\n"
                         << print << " > " << record_.string() << ".part\nmv " << record_.string()
                         << ".part " << record_.string() << "\n";
  fs::permissions(handler, fs::perms::owner_all);
}

void StandInHandler::PutFirstOnPath() const {
  setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
}

std::string StandInHandler::WaitForRecord() const {
  for (int i = 0; i < 500 && !fs::exists(record_); ++i) {
    usleep(10000);
  }
  return scratch::ReadBytes(record_);
}
