// Test fixtures for real files: whole-file reads and writes, directory listings, and the
// private mount namespace in which a test may mount file systems of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace scratch {

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The names in `dir`, sorted.
std::vector<std::string> Entries(const std::filesystem::path& dir);
// Moves this process into a mount namespace of its own, once, so that what it mounts vanishes
// with it. False when not root or the system refuses.
bool PrivateMounts();

}  // namespace scratch
