// Test fixtures for real files.
#include "support/scratch_files.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace scratch {

// Whole-file reads and writes in binary mode, a sorted directory listing and a one-time switch to
// a private mount namespace. Plain helpers that share no state apart from the cached result in
// PrivateMounts.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so tests can compare the list directly only after this
  // sort.
  std::sort(names.begin(), names.end());
  return names;
}

bool PrivateMounts() {
  // The static runs the sequence once and keeps its result. The recursive MS_PRIVATE step stops
  // mount events from travelling back to the parent namespace.
  static const bool ok = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

}  // namespace scratch
