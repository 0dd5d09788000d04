// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Owns the scratch directory for the life of the process: the constructor either leaves `dir`
// naming a directory it created itself or aborts.
struct Scratch {
  std::string dir;
  Scratch() {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error)
                              ? fs::path("/dev/shm")
                              : fs::path(PLATFORM_SystemTempDirectory());
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
      const fs::path candidate =
          base / ("quince-fuzz-" + std::to_string(std::rand()) + "-" + std::to_string(attempt));
      // True only when the directory is newly made. A name that already exists gives false and the
      // next attempt number is tried, so two processes never share a directory.
      if (fs::create_directory(candidate, error)) {
        dir = candidate.string();
        return;
      }
    }
    std::fprintf(stderr, "fuzz: cannot make a scratch directory in %s\n", base.c_str());
    std::abort();
  }
  // Runs at normal exit only; the abort in FUZZ_Fail skips it, so the files of a failed check stay
  // on disk.
  ~Scratch() {
    std::error_code error;
    fs::remove_all(dir, error);
  }
};

}  // namespace

const std::string& FUZZ_ScratchDir() {
  // Built by the first call and kept until exit, so the returned reference stays valid between
  // inputs.
  static Scratch scratch;
  return scratch.dir;
}

std::string FUZZ_ScratchPath(std::string_view name) {
  return FUZZ_ScratchDir() + PLATFORM_PATH_SEPARATOR + std::string(name);
}

void FUZZ_WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
  // Empty input may come with a null pointer, so fwrite is not called for it; the file is still
  // created, with no content.
  if (size > 0 && std::fwrite(data, 1, size, file) != size) {
    std::fprintf(stderr, "fuzz: short write to %s\n", path.c_str());
    std::abort();
  }
  std::fclose(file);
}

void FUZZ_WriteFile(const std::string& path, std::string_view bytes) {
  FUZZ_WriteFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string FUZZ_ReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::string();
  }
  std::string content;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    content.append(buffer, got);
  }
  std::fclose(file);
  return content;
}

void FUZZ_Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> FUZZ_Split(const std::uint8_t* data, std::size_t size, char separator) {
  // Starting with one piece makes n separators give n + 1 pieces: "a\n\nb" split at '\n' gives
  // "a", "" and "b", and empty input gives one empty piece.
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<char>(data[i]) == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  return pieces;
}

std::uint32_t FUZZ_TakeNumber(const std::uint8_t*& data, std::size_t& size, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    if (size > 0) {
      // Bytes 0x26 0x09 give 0x26 | 0x09 << 8 = 0x0926 = 2342. `bytes` must not exceed 4, since a
      // shift by 32 is undefined.
      value |= static_cast<std::uint32_t>(*data) << (8 * i);
      ++data;
      --size;
    }
  }
  return value;
}
